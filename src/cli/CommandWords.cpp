/*
 * Holds the help text and the set of command words as plain C strings, so both can be used without
 * Qt. IsCommandWord tells whether an argument is a command, and ParseArguments in Commands.cpp
 * prints kDayleafUsage after looking up its translation. The words here, the commands in the help
 * and the branches of Run in Commands.cpp are separate lists, so a new command has to be added to
 * all of them. There is no state and no order of calls to keep.
 */
#include "CommandWords.h"

#include <cstring>
#include <initializer_list>

// Marks a text for lupdate (scripts/update-translations); no Qt here, the commands module
// translates it.
#define QT_TRANSLATE_NOOP(context, text) text

// A const at namespace scope is local to its source file unless it was declared extern before; the
// declaration in CommandWords.h is what lets Commands.cpp link to it. The macro leaves the text as
// it is, so the adjacent literals form one string, and that whole string is the key of its
// translation: after a change to any word the old translation is no longer found.
const char kDayleafUsage[] = QT_TRANSLATE_NOOP(
    "Help",
    "Usage: dayleaf [--dir DIR | --diary-folder] [--minimized]\n"
    "       dayleaf [--dir DIR | --diary-folder] COMMAND [ARGUMENTS]\n"
    "A desk calendar and diary. Keeps Events.txt and Notes.txt in the diary folder: the\n"
    "current folder, or $DAYLEAF_DIR when that is set. Without a command it opens its window.\n"
    "\n"
    "  --dir DIR       keep the diary in the folder DIR, which must exist\n"
    "  --diary-folder  keep the diary in the user's diary folder: $DAYLEAF_DIR, else\n"
    "                  $XDG_DATA_HOME/dayleaf (~/.local/share/dayleaf), created if missing\n"
    "                  (the desktop menu starts Dayleaf this way)\n"
    "  --minimized     start with only the notification-area icon showing\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Commands (no window; --dir and --diary-folder may also follow the command word):\n"
    "  list [DATE]                 the events of DATE (default today), one text per line\n"
    "  list --from DATE --to DATE  every event of every day from the one date to the other,\n"
    "                              as 'yyyy-mm-dd text' lines in date order\n"
    "  next                        the appointments of today still to come and of\n"
    "                              tomorrow, as 'yyyy-mm-dd HH:MM text' lines in time\n"
    "                              order (an appointment: a text starting with HH:MM)\n"
    "  add DATE TEXT...            add an event, as typed into that day's memo: a leading\n"
    "                              '*' makes it yearly; a text already there adds nothing\n"
    "  search TEXT                 every event whose text contains TEXT, ignoring case,\n"
    "                              as 'yyyy-mm-dd text' ('mm-dd *text' for yearly ones)\n"
    "  export [FILE]               write the diary as iCalendar to FILE, or to standard\n"
    "                              output without it\n"
    "  import FILE                 add the events of an iCalendar file; importing it\n"
    "                              again adds nothing\n"
    "  subscribe SOURCE [--name NAME]\n"
    "                              show another calendar beside the diary, read-only: an\n"
    "                              https://, http:// or webcal:// address or a local .ics\n"
    "                              file; fetched at once. NAME defaults to the file's name\n"
    "  subscriptions               each subscription as 'NAME<tab>SOURCE<tab>last refresh\n"
    "                              <tab>outcome'\n"
    "  unsubscribe NAME            end a subscription and drop its downloaded copy\n"
    "  refresh                     fetch every subscribed calendar now, one line each;\n"
    "                              the status is 1 when one failed\n"
    "  list --all [DATE | --from DATE --to DATE]\n"
    "                              as list, each day's own events followed by those of the\n"
    "                              subscribed calendars as '[NAME] text', from their last\n"
    "                              downloaded copies\n"
    "DATE is yyyy-mm-dd, today, tomorrow or yesterday.\n"
    "Errors go to standard error; the status is then 1, or 2 for wrong arguments.\n");

// Compares whole words and minds the case: "list" is a command, "List", "lists" and "" are not.
// The argument must not be null, since strcmp reads it.
bool IsCommandWord(const char* arg)
{
    // The braced list needs <initializer_list>; its order has no effect on the answer.
    for (const char* word : {"list", "next", "add", "search", "export", "import", "subscribe",
                             "subscriptions", "unsubscribe", "refresh"}) {
        if (std::strcmp(arg, word) == 0)
            return true;
    }
    return false;
}
