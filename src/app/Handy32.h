#pragma once

class QString;

// Creates the file empty, replacing any file of that name; a failure is not reported
// (the first save of the file reports it).
void CreateEmptyFile(const QString& fileName);
