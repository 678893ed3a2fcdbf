#include "Arguments.h"
#include "AsciiOrder.h"
#include "CommandWords.h"
#include "Commands.h"
#include "DayLines.h"
#include "DayleafVersion.h"
#include "DiaryFolder.h"
#include "EventLine.h"
#include "Folders.h"
#include "Modules.h"
#include "SessionBus.h"
#include "ShownText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vector>

// Marks a text for lupdate (scripts/update-translations); the commands module translates it.
#define QT_TRANSLATE_NOOP(context, text) text

namespace {

// Whether the messages' locale (as Qt reads it) keeps the English texts, so that no module
// need be loaded to translate them.
bool EnglishMessages()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || *value == '\0')
            continue;
        const std::string name = value;
        return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0 ||
               name.rfind("en", 0) == 0;
    }
    return true;
}

// A text of this program in the user's language. It links no Qt: the commands module holds
// the translations. Without that module the text stays English.
const char* Text(const char* context, const char* text)
{
    if (EnglishMessages())
        return text;
    const std::string module = ModulePath("dayleaf-commands.so", DAYLEAF_PARTS_FROM_BIN);
    void* handle = module.empty() ? nullptr : LoadModule(module, false);
    const auto translate =
        handle ? reinterpret_cast<TTranslate>(ModuleSymbol(handle, "DayleafTranslate")) : nullptr;
    return translate ? translate(context, text) : text;
}

// The commands are a module of their own, so that starting the window maps none of their
// libraries.
int RunCommand(int argc, char* args[], const TDiaryFolderRequest& folder)
{
    const std::string module = ModulePath("dayleaf-commands.so", DAYLEAF_PARTS_FROM_BIN);
    void* handle = module.empty() ? nullptr : LoadModule(module, false);
    const auto run =
        handle ? reinterpret_cast<TRunCommand>(ModuleSymbol(handle, "DayleafRunCommand")) : nullptr;
    if (!run) {
        std::fprintf(stderr, "dayleaf: cannot load the commands: %s\n",
                     module.empty() ? "dayleaf-commands.so is missing" : ModuleError());
        return 1;
    }
    return run(argc, args, folder.Dir, folder.UserFolder);
}

bool Ascii(const std::string& line)
{
    for (const char c : line) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// `list DATE`, the question scripts ask most, answered from a scan of the file: no Qt, no
// store, and ICU only when two lines need ordering. -1 when the commands must answer (any
// other form, a line that is not plain ASCII, a file that cannot be read): they give the
// same lines, or the message.
int ListDayQuickly(int argc, char* args[], const TDiaryFolderRequest& folder)
{
    // A date as yyyy-mm-dd only: today and the like need the clock, an impossible date the
    // commands' message.
    if (argc != 2 || std::strcmp(args[0], "list") != 0 ||
        ParseDateArgument(args[1]).Kind != TDateArgumentKind::Date)
        return -1;
    // The commands enter the folder themselves; they must start from here.
    const int here = HoldCurrentFolder();
    if (here < 0)
        return -1;
    auto back = [here](int status) {
        if (status < 0 && !ReturnToFolder(here)) {
            const int error = errno;
            std::fprintf(stderr, "dayleaf: %s: %s\n",
                         Text("Launcher",
                              QT_TRANSLATE_NOOP("Launcher", "cannot return to the current folder")),
                         std::strerror(error));
            status = 1;
        }
        ReleaseFolder(here);
        return status;
    };
    if (!EnterDiaryFolder(folder).empty())
        return back(-1);
    std::vector<std::string> lines;
    const TDayScan scan = ScanDayLines("Events.txt", args[1], lines);
    if (scan == TDayScan::Failed)
        return back(-1);
    for (const std::string& line : lines) {
        if (!Ascii(line))
            return back(-1);
    }
    std::vector<int> order(lines.size());
    if (lines.size() == 1)
        order[0] = 0;
    if (lines.size() > 1) {
        const std::string module = ModulePath("dayleaf-order.so", DAYLEAF_PARTS_FROM_BIN);
        void* handle = module.empty() ? nullptr : LoadModule(module, false);
        const auto sort =
            handle
                ? reinterpret_cast<TOrderAsciiLines>(ModuleSymbol(handle, "DayleafOrderAsciiLines"))
                : nullptr;
        if (!sort)
            return back(-1);
        std::vector<const char*> texts;
        std::vector<size_t> sizes;
        for (const std::string& line : lines) {
            texts.push_back(line.data());
            sizes.push_back(line.size());
        }
        const int kept = sort(texts.data(), sizes.data(), int(lines.size()), order.data());
        if (kept < 0)
            return back(-1);
        order.resize(size_t(kept));
    }
    std::string out;
    for (const int index : order) {
        const std::string& line = lines[size_t(index)];
        if (line.size() > 11)
            AppendShownText(out, line.data() + 11, line.size() - 11);
        out += '\n';
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "dayleaf: %s\n",
                     Text("Launcher", QT_TRANSLATE_NOOP("Launcher", "cannot write the output")));
        return back(1);
    }
    return back(0);
}

} // namespace

int main(int argc, char* argv[])
{
    TDiaryFolderRequest folder;
    for (TArgumentReader args(argc, argv); !args.AtEnd(); args.Next()) {
        if (args.Is("--diary-folder")) {
            folder = {};
            folder.UserFolder = true;
        } else if (args.IsWithValue("--dir") && (args.HasJoinedValue("--dir") || args.HasNext())) {
            folder = {};
            folder.Dir = args.TakeValue("--dir");
        } else {
            // --dir without a folder is the window's to refuse.
            if (IsCommandWord(args.Current())) {
                const int i = args.Index();
                if (const int status = ListDayQuickly(argc - i, argv + i, folder); status >= 0)
                    return status;
                return RunCommand(argc - i, argv + i, folder);
            }
            break;
        }
    }

    // The window. Its help and version need no window module.
    for (TArgumentReader args(argc, argv); !args.AtEnd(); args.Next()) {
        if (args.IsHelp()) {
            std::fputs(Text("Help", kDayleafUsage), stdout);
            return 0;
        }
        if (args.IsVersion()) {
            std::puts("Dayleaf " DAYLEAF_VERSION);
            return 0;
        }
    }
    // Asked now, the display's bus is known by the time the window connects to it.
    TSessionBusLookup bus;
    const std::string module = ModulePath("dayleaf-window.so", DAYLEAF_PARTS_FROM_BIN);
    // Global, as if the window were this program's own: Qt and the libraries it loads may
    // look symbols up that way.
    void* handle = module.empty() ? nullptr : LoadModule(module, true);
    const auto run =
        handle ? reinterpret_cast<int (*)(int, char**)>(ModuleSymbol(handle, "DayleafRunWindow"))
               : nullptr;
    // Still the one thread: the window's threads read the environment.
    bus.Finish();
    if (!run) {
        std::fprintf(stderr, "dayleaf: cannot load the window: %s\n",
                     module.empty() ? "dayleaf-window.so is missing" : ModuleError());
        return 1;
    }
    return run(argc, argv);
}
