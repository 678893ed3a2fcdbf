#pragma once

#include <QString>

class QCoreApplication;
class QLocale;

// Dayleaf's texts and Qt's own (its standard buttons) in the user's language, from the
// translations built into the program. English, C and any language without a translation
// keep the source texts.

// Installs both translations on the running application. Returns whether Dayleaf's own was
// found.
bool InstallTranslations(QCoreApplication& application);

// Whether Dayleaf has a translation for the locale's languages.
bool HasTranslation(const QLocale& locale);

// A text of Dayleaf in the user's language, for code that runs with no application (the
// dayleaf program asks the commands module for its help and messages through it). The
// source text is marked for lupdate where it is written.
QString TranslatedText(const char* context, const char* source);
