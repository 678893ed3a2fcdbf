<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Commands</name>
    <message>
        <source>Try &apos;dayleaf --help&apos; for the commands.</source>
        <translation>»dayleaf --help« zeigt die Befehle.</translation>
    </message>
    <message>
        <source>impossible date &apos;%1&apos;</source>
        <translation>»%1« ist kein mögliches Datum</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a date: give yyyy-mm-dd, today, tomorrow or yesterday</source>
        <translation>»%1« ist kein Datum: erwartet wird yyyy-mm-dd, today, tomorrow oder yesterday</translation>
    </message>
    <message>
        <source>cannot write the output</source>
        <translation>die Ausgabe kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>--dir needs a folder</source>
        <translation>--dir braucht einen Ordner</translation>
    </message>
    <message>
        <source>%1: unknown option &apos;%2&apos;</source>
        <translation>%1: unbekannte Option »%2«</translation>
    </message>
    <message>
        <source>the search text is not valid UTF-8</source>
        <translation>der Suchtext ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>the event text is not valid UTF-8</source>
        <translation>der Text des Eintrags ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>an event text is one line: it cannot hold a line break</source>
        <translation>der Text eines Eintrags ist eine Zeile: er kann keinen Zeilenumbruch enthalten</translation>
    </message>
    <message>
        <source>the event text is empty</source>
        <translation>der Text des Eintrags ist leer</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 events read, %2 added</source>
        <translation>Einträge gelesen: %1, hinzugefügt: %2</translation>
    </message>
    <message>
        <source>%1 simplified (timed ones as all-day, other repeat rules than every year at their first date only, line breaks and control characters in a text as blanks)</source>
        <translation>vereinfacht: %1 (Termine mit Uhrzeit als ganztägig, andere Wiederholungen als jährliche nur an ihrem ersten Datum, Zeilenumbrüche und Steuerzeichen im Text als Leerzeichen)</translation>
    </message>
    <message>
        <source>%1 without a date or a text skipped</source>
        <translation>ohne Datum oder Text übersprungen: %1</translation>
    </message>
    <message>
        <source>list takes one date</source>
        <translation>list nimmt ein Datum</translation>
    </message>
    <message>
        <source>list needs both --from and --to</source>
        <translation>list braucht sowohl --from als auch --to</translation>
    </message>
    <message>
        <source>list takes either a date or --from and --to</source>
        <translation>list nimmt entweder ein Datum oder --from und --to</translation>
    </message>
    <message>
        <source>the range ends before it starts: %1 is after %2</source>
        <translation>der Zeitraum endet, bevor er beginnt: %1 liegt nach %2</translation>
    </message>
    <message>
        <source>next takes no arguments</source>
        <translation>next nimmt keine Argumente</translation>
    </message>
    <message>
        <source>add needs a date and a text</source>
        <translation>add braucht ein Datum und einen Text</translation>
    </message>
    <message>
        <source>search takes one text (quote it when it has blanks)</source>
        <translation>search nimmt einen Text (in Anführungszeichen, wenn er Leerzeichen enthält)</translation>
    </message>
    <message>
        <source>export takes at most one file</source>
        <translation>export nimmt höchstens eine Datei</translation>
    </message>
    <message>
        <source>import takes one file</source>
        <translation>import nimmt eine Datei</translation>
    </message>
    <message>
        <source>subscribe takes one file or address</source>
        <translation>subscribe nimmt eine Datei oder Adresse</translation>
    </message>
    <message>
        <source>%1 takes no arguments</source>
        <translation>%1 nimmt keine Argumente</translation>
    </message>
    <message>
        <source>unsubscribe takes one name (quote it when it has blanks)</source>
        <translation>unsubscribe nimmt einen Namen (in Anführungszeichen, wenn er Leerzeichen enthält)</translation>
    </message>
</context>
<context>
    <name>Exceptions</name>
    <message>
        <source>Cannot open file %1</source>
        <translation>Die Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Die Datei %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot open file %1: it is larger than %2, the most Dayleaf reads</source>
        <translation>Die Datei %1 kann nicht geöffnet werden: Sie ist größer als %2, das Höchste, was Dayleaf liest</translation>
    </message>
    <message>
        <source>%1 is a symbolic link that another user made in a shared folder; Dayleaf does not follow it</source>
        <translation>%1 ist eine symbolische Verknüpfung, die ein anderer Benutzer in einem gemeinsamen Ordner angelegt hat; Dayleaf folgt ihr nicht</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Fehler beim Schreiben</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Fehler beim Lesen</translation>
    </message>
    <message>
        <source>Text exceeds memo capacity</source>
        <translation>Der Text ist zu lang für das Feld</translation>
    </message>
</context>
<context>
    <name>Feeds</name>
    <message>
        <source>%1 MiB</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>the calendar is larger than %1</source>
        <translation>der Kalender ist größer als %1</translation>
    </message>
    <message>
        <source>the data is no iCalendar calendar</source>
        <translation>die Daten sind kein iCalendar-Kalender</translation>
    </message>
    <message>
        <source>the calendar holds more than %1 events</source>
        <translation>der Kalender enthält mehr als %1 Einträge</translation>
    </message>
    <message>
        <source>the calendar lists more than %1 events on these days</source>
        <translation>der Kalender führt an diesen Tagen mehr als %1 Einträge auf</translation>
    </message>
    <message>
        <source>the calendar&apos;s repeating events take more than %1 seconds to read</source>
        <translation>die sich wiederholenden Einträge des Kalenders brauchen mehr als %1 Sekunden zum Lesen</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Usage: dayleaf [--dir DIR | --diary-folder] [--minimized]
       dayleaf [--dir DIR | --diary-folder] COMMAND [ARGUMENTS]
A desk calendar and diary. Keeps Events.txt and Notes.txt in the diary folder: the
current folder, or $DAYLEAF_DIR when that is set. Without a command it opens its window.

  --dir DIR       keep the diary in the folder DIR, which must exist
  --diary-folder  keep the diary in the user&apos;s diary folder: $DAYLEAF_DIR, else
                  $XDG_DATA_HOME/dayleaf (~/.local/share/dayleaf), created if missing
                  (the desktop menu starts Dayleaf this way)
  --minimized     start with only the notification-area icon showing
  --help          show this help and exit
  --version       show the version and exit

Commands (no window; --dir and --diary-folder may also follow the command word):
  list [DATE]                 the events of DATE (default today), one text per line
  list --from DATE --to DATE  every event of every day from the one date to the other,
                              as &apos;yyyy-mm-dd text&apos; lines in date order
  next                        the appointments of today still to come and of
                              tomorrow, as &apos;yyyy-mm-dd HH:MM text&apos; lines in time
                              order (an appointment: a text starting with HH:MM)
  add DATE TEXT...            add an event, as typed into that day&apos;s memo: a leading
                              &apos;*&apos; makes it yearly; a text already there adds nothing
  search TEXT                 every event whose text contains TEXT, ignoring case,
                              as &apos;yyyy-mm-dd text&apos; (&apos;mm-dd *text&apos; for yearly ones)
  export [FILE]               write the diary as iCalendar to FILE, or to standard
                              output without it
  import FILE                 add the events of an iCalendar file; importing it
                              again adds nothing
  subscribe SOURCE [--name NAME]
                              show another calendar beside the diary, read-only: an
                              https://, http:// or webcal:// address or a local .ics
                              file; fetched at once. NAME defaults to the file&apos;s name
  subscriptions               each subscription as &apos;NAME&lt;tab&gt;SOURCE&lt;tab&gt;last refresh
                              &lt;tab&gt;outcome&apos;
  unsubscribe NAME            end a subscription and drop its downloaded copy
  refresh                     fetch every subscribed calendar now, one line each;
                              the status is 1 when one failed
  list --all [DATE | --from DATE --to DATE]
                              as list, each day&apos;s own events followed by those of the
                              subscribed calendars as &apos;[NAME] text&apos;, from their last
                              downloaded copies
DATE is yyyy-mm-dd, today, tomorrow or yesterday.
Errors go to standard error; the status is then 1, or 2 for wrong arguments.
</source>
        <translation>Aufruf: dayleaf [--dir ORDNER | --diary-folder] [--minimized]
        dayleaf [--dir ORDNER | --diary-folder] BEFEHL [ARGUMENTE]
Ein Tischkalender mit Tagebuch. Führt Events.txt und Notes.txt im Tagebuchordner: dem
aktuellen Ordner oder $DAYLEAF_DIR, wenn gesetzt. Ohne Befehl öffnet es sein Fenster.

  --dir ORDNER    das Tagebuch im Ordner ORDNER führen, den es geben muss
  --diary-folder  das Tagebuch im Tagebuchordner des Benutzers führen: $DAYLEAF_DIR,
                  sonst $XDG_DATA_HOME/dayleaf (~/.local/share/dayleaf), bei Bedarf
                  angelegt (so startet das Menü der Arbeitsumgebung Dayleaf)
  --minimized     nur mit dem Symbol im Benachrichtigungsbereich starten
  --help          diese Hilfe zeigen und beenden
  --version       die Version zeigen und beenden

Befehle (ohne Fenster; --dir und --diary-folder dürfen auch nach dem Befehl stehen):
  list [DATUM]                  die Einträge von DATUM (sonst heute), ein Text je Zeile
  list --from DATUM --to DATUM  jeder Eintrag jedes Tages von einem Datum zum anderen,
                                als Zeilen &apos;yyyy-mm-dd Text&apos; nach Datum geordnet
  next                          die noch kommenden Termine von heute und die von
                                morgen, als Zeilen &apos;yyyy-mm-dd HH:MM Text&apos; nach Uhrzeit
                                geordnet (ein Termin: ein Text, der mit HH:MM beginnt)
  add DATUM TEXT...             einen Eintrag hinzufügen, wie in das Feld des Tages
                                getippt: ein &apos;*&apos; am Anfang macht ihn jährlich; ein
                                Text, der schon da ist, kommt nicht doppelt hinzu
  search TEXT                   jeder Eintrag, dessen Text TEXT enthält, ohne Rücksicht
                                auf Groß- und Kleinschreibung, als &apos;yyyy-mm-dd Text&apos;
                                (&apos;mm-dd *Text&apos; für jährliche)
  export [DATEI]                das Tagebuch als iCalendar in DATEI schreiben, ohne
                                DATEI in die Standardausgabe
  import DATEI                  die Einträge einer iCalendar-Datei hinzufügen; ein
                                zweiter Import derselben Datei fügt nichts hinzu
  subscribe QUELLE [--name NAME]
                                einen anderen Kalender neben dem Tagebuch zeigen, nur
                                lesend: eine Adresse https://, http:// oder webcal://
                                oder eine lokale .ics-Datei; sofort abgerufen. NAME ist
                                ohne Angabe der Name der Datei
  subscriptions                 jedes Abonnement als &apos;NAME&lt;Tab&gt;QUELLE&lt;Tab&gt;letzte
                                Aktualisierung&lt;Tab&gt;Ergebnis&apos;
  unsubscribe NAME              ein Abonnement beenden und seine geladene Kopie löschen
  refresh                       jeden abonnierten Kalender jetzt abrufen, eine Zeile
                                je Kalender; der Status ist 1, wenn einer scheiterte
  list --all [DATUM | --from DATUM --to DATUM]
                                wie list, nach den eigenen Einträgen jedes Tages die der
                                abonnierten Kalender als &apos;[NAME] Text&apos;, aus ihren
                                zuletzt geladenen Kopien
DATUM ist yyyy-mm-dd, today, tomorrow oder yesterday.
Fehler gehen in die Standardfehlerausgabe; der Status ist dann 1, bei falschen
Argumenten 2.
</translation>
    </message>
</context>
<context>
    <name>ICalendar</name>
    <message>
        <source>line %1 holds a property of more than %2 bytes</source>
        <translation>Zeile %1 enthält eine Eigenschaft von mehr als %2 Byte</translation>
    </message>
    <message>
        <source>line %1 opens a component nested more than %2 deep</source>
        <translation>Zeile %1 öffnet eine Komponente, die tiefer als %2 Ebenen verschachtelt ist</translation>
    </message>
</context>
<context>
    <name>InterruptedSave</name>
    <message>
        <source>Dayleaf was stopped while it rewrote %1, which may have lost its end. %1 as it was before is kept as &quot;%2&quot;, beside it.</source>
        <translation>Dayleaf wurde beendet, während es %1 neu schrieb; das Ende der Datei kann fehlen. %1 ist im vorherigen Zustand daneben als »%2« aufbewahrt.</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>Try &apos;dayleaf --help&apos; for the arguments dayleaf takes.</source>
        <translation>»dayleaf --help« zeigt die Argumente, die dayleaf versteht.</translation>
    </message>
    <message>
        <source>--dir needs a folder</source>
        <translation>--dir braucht einen Ordner</translation>
    </message>
    <message>
        <source>unknown argument &apos;%1&apos;</source>
        <translation>unbekanntes Argument »%1«</translation>
    </message>
    <message>
        <source>Dayleaf already runs in this folder but does not answer</source>
        <translation>Dayleaf läuft in diesem Ordner schon, antwortet aber nicht</translation>
    </message>
    <message>
        <source>cannot return to the current folder</source>
        <translation>kann nicht in den aktuellen Ordner zurückkehren</translation>
    </message>
    <message>
        <source>cannot write the output</source>
        <translation>die Ausgabe kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>StateFolder</name>
    <message>
        <source>The folder %1 is not used: %2</source>
        <translation>Der Ordner %1 wird nicht benutzt: %2</translation>
    </message>
    <message>
        <source>it is not an absolute path</source>
        <translation>er ist kein absoluter Pfad</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>er ist eine symbolische Verknüpfung</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>er ist kein Ordner</translation>
    </message>
    <message>
        <source>it belongs to another user (uid %1)</source>
        <translation>er gehört einem anderen Benutzer (uid %1)</translation>
    </message>
    <message>
        <source>others may write to it</source>
        <translation>andere dürfen hineinschreiben</translation>
    </message>
</context>
<context>
    <name>Subscriptions</name>
    <message>
        <source>cannot write the output</source>
        <translation>die Ausgabe kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>%1: [subscriptions] timeout-seconds=%2 is not a number of seconds from 1 to 3600; %3 seconds are used</source>
        <translation>%1: [subscriptions] timeout-seconds=%2 ist keine Zahl von Sekunden zwischen 1 und 3600; es gelten %3 Sekunden</translation>
    </message>
    <message>
        <source>cannot load the fetcher: %1</source>
        <translation>der Abrufer kann nicht geladen werden: %1</translation>
    </message>
    <message>
        <source>dayleaf-fetch.so is missing</source>
        <translation>dayleaf-fetch.so fehlt</translation>
    </message>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>1 event</source>
        <translation>1 Eintrag</translation>
    </message>
    <message>
        <source>%1 events</source>
        <translation>%1 Einträge</translation>
    </message>
    <message>
        <source>the copy of %1 is kept</source>
        <translation>die Kopie vom %1 bleibt</translation>
    </message>
    <message>
        <source>there is no copy yet</source>
        <translation>es gibt noch keine Kopie</translation>
    </message>
    <message>
        <source>it is no calendar Dayleaf can read: %1</source>
        <translation>es ist kein Kalender, den Dayleaf lesen kann: %1</translation>
    </message>
    <message>
        <source>%1: updated, %2</source>
        <translation>%1: aktualisiert, %2</translation>
    </message>
    <message>
        <source>%1: unchanged, %2</source>
        <translation>%1: unverändert, %2</translation>
    </message>
    <message>
        <source>subscribe needs a file or an address</source>
        <translation>subscribe braucht eine Datei oder eine Adresse</translation>
    </message>
    <message>
        <source>a file whose name holds a tab or a line break cannot be subscribed to</source>
        <translation>eine Datei, deren Name einen Tabulator oder Zeilenumbruch enthält, kann nicht abonniert werden</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no https://, http:// or webcal:// address</source>
        <translation>»%1« ist keine Adresse https://, http:// oder webcal://</translation>
    </message>
    <message>
        <source>the address %1 holds a password, and Dayleaf keeps no password in Subscriptions.txt, which is synced with the diary as plain text; give the address without it (a calendar&apos;s secret address needs no password)</source>
        <translation>die Adresse %1 enthält ein Passwort, und Dayleaf legt kein Passwort in Subscriptions.txt ab, das mit dem Tagebuch als Klartext abgeglichen wird; geben Sie die Adresse ohne es an (die geheime Adresse eines Kalenders braucht kein Passwort)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be a name: %2</source>
        <translation>»%1« kann kein Name sein: %2</translation>
    </message>
    <message>
        <source>%1 is subscribed to already, as %2</source>
        <translation>%1 ist schon abonniert, als %2</translation>
    </message>
    <message>
        <source>there is a subscription named %1 already</source>
        <translation>es gibt schon ein Abonnement namens %1</translation>
    </message>
    <message>
        <source>cannot subscribe to %1: %2</source>
        <translation>%1 kann nicht abonniert werden: %2</translation>
    </message>
    <message>
        <source>cannot subscribe to %1: it is no calendar Dayleaf can read: %2</source>
        <translation>%1 kann nicht abonniert werden: es ist kein Kalender, den Dayleaf lesen kann: %2</translation>
    </message>
    <message>
        <source>%1: subscribed, %2</source>
        <translation>%1: abonniert, %2</translation>
    </message>
    <message>
        <source>never</source>
        <translation>nie</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>not fetched yet</source>
        <translation>noch nicht abgerufen</translation>
    </message>
    <message>
        <source>there is no subscription named %1</source>
        <translation>es gibt kein Abonnement namens %1</translation>
    </message>
    <message>
        <source>the cached copy %1 is larger than %2 MB</source>
        <translation>die zwischengespeicherte Kopie %1 ist größer als %2 MB</translation>
    </message>
    <message>
        <source>the calendar is larger than %1 MB, the most Dayleaf takes</source>
        <translation>der Kalender ist größer als %1 MB, das Höchste, was Dayleaf annimmt</translation>
    </message>
    <message>
        <source>it was redirected to %1, which Dayleaf does not follow</source>
        <translation>er wurde nach %1 umgeleitet, wohin Dayleaf nicht folgt</translation>
    </message>
    <message>
        <source>the server answered %1 %2</source>
        <translation>der Server antwortete %1 %2</translation>
    </message>
    <message>
        <source>no answer came within %1 seconds</source>
        <translation>innerhalb von %1 Sekunden kam keine Antwort</translation>
    </message>
    <message>
        <source>it was redirected more than %1 times</source>
        <translation>er wurde mehr als %1-mal umgeleitet</translation>
    </message>
    <message>
        <source>it was redirected from https to http, which Dayleaf does not follow</source>
        <translation>er wurde von https nach http umgeleitet, wohin Dayleaf nicht folgt</translation>
    </message>
    <message>
        <source>cannot fetch it: %1</source>
        <translation>er kann nicht abgerufen werden: %1</translation>
    </message>
    <message>
        <source>it is no https://, http:// or webcal:// address</source>
        <translation>es ist keine Adresse https://, http:// oder webcal://</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1; the copy of %2 is shown</source>
        <translation>%1; die Kopie vom %2 wird gezeigt</translation>
    </message>
    <message>
        <source>%1; there is no copy yet</source>
        <translation>%1; es gibt noch keine Kopie</translation>
    </message>
    <message>
        <source>a name cannot be empty</source>
        <translation>ein Name kann nicht leer sein</translation>
    </message>
    <message>
        <source>a name cannot begin or end with a blank</source>
        <translation>ein Name kann nicht mit einem Leerzeichen beginnen oder enden</translation>
    </message>
    <message>
        <source>a name cannot begin with &apos;#&apos;</source>
        <translation>ein Name kann nicht mit »#« beginnen</translation>
    </message>
    <message>
        <source>a name cannot hold a tab or a line break</source>
        <translation>ein Name kann keinen Tabulator und keinen Zeilenumbruch enthalten</translation>
    </message>
    <message>
        <source>%1 is larger than 1 MiB: it is no list of subscriptions that Dayleaf wrote</source>
        <translation>%1 ist größer als 1 MiB: es ist keine Liste von Abonnements, die Dayleaf geschrieben hat</translation>
    </message>
</context>
<context>
    <name>TDiaryLock</name>
    <message>
        <source>Cannot lock the diary folder %1: %2</source>
        <translation>Der Tagebuchordner %1 kann nicht gesperrt werden: %2</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>den Ordner gibt es nicht</translation>
    </message>
    <message>
        <source>another Dayleaf is still saving there</source>
        <translation>ein anderes Dayleaf speichert dort noch</translation>
    </message>
</context>
<context>
    <name>TEvents</name>
    <message>
        <source>%1 holds a NUL byte, and Dayleaf reads it only up to there.</source>
        <translation>%1 enthält ein NUL-Byte; Dayleaf liest die Datei nur bis dorthin.</translation>
    </message>
    <message>
        <source>The whole file is kept as &quot;%1&quot;, beside it.</source>
        <translation>Die ganze Datei ist daneben als »%1« aufbewahrt.</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>%1 could not be read when Dayleaf started, so it is not overwritten: changes to it are not saved</source>
        <translation>%1 konnte beim Start von Dayleaf nicht gelesen werden und wird deshalb nicht überschrieben: Änderungen daran werden nicht gespeichert</translation>
    </message>
    <message>
        <source>Dayleaf %1 – by its authors</source>
        <translation>Dayleaf %1 – von seinen Autoren</translation>
    </message>
    <message>
        <source>Events for %1</source>
        <translation>Einträge für %1</translation>
    </message>
    <message>
        <source>Calendar, %1</source>
        <translation>Kalender, %1</translation>
    </message>
    <message>
        <source>Show notes</source>
        <translation>Notizen zeigen</translation>
    </message>
    <message>
        <source>Hide notes</source>
        <translation>Notizen ausblenden</translation>
    </message>
    <message>
        <source>Month:</source>
        <translation>Monat:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Jahr:</translation>
    </message>
    <message>
        <source>Events for the selected day:</source>
        <translation>Einträge für den gewählten Tag:</translation>
    </message>
    <message>
        <source>Notes / Ideas / Tasks:</source>
        <translation>Notizen / Ideen / Aufgaben:</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Monat</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Notes, ideas and tasks</source>
        <translation>Notizen, Ideen und Aufgaben</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>Vorheriger Monat</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>Previous year</source>
        <translation>Vorheriges Jahr</translation>
    </message>
    <message>
        <source>Next year</source>
        <translation>Nächstes Jahr</translation>
    </message>
    <message>
        <source>%1 could not be read when Dayleaf started and has not been overwritten: what was typed into it in this session is not saved.</source>
        <translation>%1 konnte beim Start von Dayleaf nicht gelesen werden und wurde nicht überschrieben: Was in dieser Sitzung darin eingegeben wurde, ist nicht gespeichert.</translation>
    </message>
    <message>
        <source>%1 and %2 could not be read when Dayleaf started and have not been overwritten: what was typed into it in this session is not saved.</source>
        <translation>%1 und %2 konnten beim Start von Dayleaf nicht gelesen werden und wurden nicht überschrieben: Was in dieser Sitzung darin eingegeben wurde, ist nicht gespeichert.</translation>
    </message>
    <message>
        <source>Close Dayleaf anyway?</source>
        <translation>Dayleaf trotzdem schließen?</translation>
    </message>
    <message>
        <source>No folder took a rescue file; what could not be saved follows:</source>
        <translation>Kein Ordner nahm eine Rettungsdatei an; es folgt, was nicht gespeichert werden konnte:</translation>
    </message>
    <message>
        <source>What could not be saved was kept in &quot;%1&quot;</source>
        <translation>Was nicht gespeichert werden konnte, ist in »%1« aufbewahrt</translation>
    </message>
    <message>
        <source>The whole file is kept as &quot;%1&quot;, beside it.</source>
        <translation>Die ganze Datei ist daneben als »%1« aufbewahrt.</translation>
    </message>
    <message>
        <source>%1 holds characters the notes pad cannot keep.</source>
        <translation>%1 enthält Zeichen, die der Notizblock nicht behalten kann.</translation>
    </message>
    <message>
        <source>%1 was changed by another program while you were typing in it. Your notes are saved in %1; the other text is kept unchanged in &quot;%2&quot;.</source>
        <translation>%1 wurde von einem anderen Programm geändert, während Sie darin geschrieben haben. Ihre Notizen sind in %1 gespeichert; der andere Text ist unverändert in »%2« aufbewahrt.</translation>
    </message>
    <message>
        <source>%1: [calendar] first-day-of-week=%2 is not a day from monday to sunday; the week starts on %3</source>
        <translation>%1: [calendar] first-day-of-week=%2 ist kein Tag von monday bis sunday; die Woche beginnt am %3</translation>
    </message>
    <message>
        <source>%1: [calendar] week-numbers=%2 is neither true nor false; the week numbers stay hidden</source>
        <translation>%1: [calendar] week-numbers=%2 ist weder true noch false; die Kalenderwochen bleiben ausgeblendet</translation>
    </message>
    <message>
        <source>the setting of the week numbers cannot be saved in %1</source>
        <translation>die Einstellung der Kalenderwochen kann nicht in %1 gespeichert werden</translation>
    </message>
    <message>
        <source>Subscribed events for %1</source>
        <translation>Abonnierte Einträge für %1</translation>
    </message>
    <message>
        <source>Subscribed calendars:</source>
        <translation>Abonnierte Kalender:</translation>
    </message>
</context>
<context>
    <name>TMyCalendar</name>
    <message>
        <source>today</source>
        <translation>heute</translation>
    </message>
    <message>
        <source>has events</source>
        <translation>hat Einträge</translation>
    </message>
    <message>
        <source>yearly event</source>
        <translation>jährlicher Eintrag</translation>
    </message>
    <message>
        <source>1 subscribed event</source>
        <translation>1 abonnierter Eintrag</translation>
    </message>
    <message>
        <source>%1 subscribed events</source>
        <translation>%1 abonnierte Einträge</translation>
    </message>
</context>
<context>
    <name>TNotifier</name>
    <message>
        <source>no notification server, reminders are not shown (%1)</source>
        <translation>kein Benachrichtigungsdienst, Erinnerungen werden nicht gezeigt (%1)</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Später erinnern</translation>
    </message>
</context>
<context>
    <name>TReminderPlanner</name>
    <message>
        <source>Today, %1</source>
        <translation>Heute, %1</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Jetzt</translation>
    </message>
    <message>
        <source>In 1 minute</source>
        <translation>In 1 Minute</translation>
    </message>
    <message numerus="yes">
        <source>In %n minutes</source>
        <translation>
            <numerusform>In %n Minute</numerusform>
            <numerusform>In %n Minuten</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TSingleInstance</name>
    <message>
        <source>and %1, so more than one window may open on a diary</source>
        <translation>und %1; daher können sich mehrere Fenster auf einem Tagebuch öffnen</translation>
    </message>
    <message>
        <source>the one window per diary is kept through %1 instead</source>
        <translation>das eine Fenster je Tagebuch wird stattdessen über %1 gesichert</translation>
    </message>
</context>
<context>
    <name>TTray</name>
    <message>
        <source>Start at login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Remind me</source>
        <translation>Erinnern</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Hide Dayleaf</source>
        <translation>Dayleaf ausblenden</translation>
    </message>
    <message>
        <source>Show Dayleaf</source>
        <translation>Dayleaf zeigen</translation>
    </message>
    <message>
        <source>No events today</source>
        <translation>Heute keine Einträge</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Week numbers</source>
        <translation>Kalenderwochen</translation>
    </message>
</context>
<context>
    <name>TWeekNumbers</name>
    <message>
        <source>Week numbers</source>
        <translation>Kalenderwochen</translation>
    </message>
</context>
<context>
    <name>TWindowFeeds</name>
    <message>
        <source>Subscribed calendars cannot be shown: %1</source>
        <translation>Abonnierte Kalender können nicht gezeigt werden: %1</translation>
    </message>
    <message>
        <source>Subscribed calendars cannot be refreshed: %1</source>
        <translation>Abonnierte Kalender können nicht aktualisiert werden: %1</translation>
    </message>
</context>
<context>
    <name>TWindowReminders</name>
    <message>
        <source>%1: [reminders] enabled=%2 is neither true nor false; reminders stay on</source>
        <translation>%1: [reminders] enabled=%2 ist weder true noch false; die Erinnerungen bleiben an</translation>
    </message>
    <message>
        <source>%1: [reminders] lead-minutes=%2 is not a number of minutes from 0 to 1439; the warning comes %3 minutes before</source>
        <translation>%1: [reminders] lead-minutes=%2 ist keine Zahl von Minuten zwischen 0 und 1439; die Erinnerung kommt %3 Minuten vorher</translation>
    </message>
    <message>
        <source>the setting of the reminders cannot be saved in %1</source>
        <translation>die Einstellung der Erinnerungen kann nicht in %1 gespeichert werden</translation>
    </message>
    <message>
        <source>the day told of cannot be remembered (%1); the next start tells it again</source>
        <translation>der Tag, an den schon erinnert wurde, kann nicht vermerkt werden (%1); der nächste Start erinnert noch einmal daran</translation>
    </message>
</context>
</TS>
