#include "Preload.h"

#include "DiaryFileNames.h"
#include "Events.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QThread>

#include <system_error>

#ifdef DAYLEAF_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

// Starting a bus for the display, libdbus forks and runs code in the child before its exec.
// AddressSanitizer's allocator (as of GCC 12) is not fork-safe: a child forked while another
// thread allocates can wait forever on its lock. Under it the bus is left to Qt, which
// connects when the window is built, while the other threads are mostly done.
#if defined(__SANITIZE_ADDRESS__)
#define DAYLEAF_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DAYLEAF_ASAN
#endif
#endif

TPreload::TPreload(bool threaded)
{
    if (!threaded) {
        Read();
        return;
    }
    // Qt takes the first thread that uses it for the program's main thread: this one, before
    // the threads below use Qt.
    QThread::currentThread();
    // A thread the system refuses is only a slower start.
    try {
        FThread = std::thread([this] { Read(); });
    } catch (const std::system_error&) {
        Read();
        return;
    }
#ifdef DAYLEAF_FONTCONFIG
    // Qt's font database starts with FcInit too, which then finds the configuration built;
    // fontconfig builds it once under an atomic swap, so the two calls may overlap.
    try {
        FFonts = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
#endif
    // Qt's accessibility bridge asks for the session bus while the window is built, and
    // waits for it; connecting takes round trips, and where the dayleaf program did not
    // look the display's bus up before (TSessionBusLookup), libdbus does it first.
    // Qt keeps one connection per process, so the window's thread finds this one made.
#ifndef DAYLEAF_ASAN
    try {
        FBus = std::thread([] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error&) {
    }
#endif
}

TPreload::~TPreload()
{
    Wait();
    if (FFonts.joinable())
        FFonts.join();
    if (FBus.joinable())
        FBus.join();
}

void TPreload::Wait()
{
    if (FThread.joinable())
        FThread.join();
}

void TPreload::Read()
{
    // The store is made here, so that the collation it sorts by is first built here too;
    // the window's thread uses either only after Wait().
    const QString eventsFile = EventsFileName();
    Events.Store = std::make_unique<TEvents>();
    // Whatever stands at the name is read: a folder, a FIFO or a device is refused by the load
    // and reported, never taken for a missing file.
    Events.Exists = QFileInfo::exists(eventsFile);
    if (Events.Exists) {
        try {
            // The file becomes the store's base, so that other writers' changes are merged.
            Events.Store->LoadFromFile(eventsFile, &Events.Bytes);
            // Here, not on the window's thread, which asks for them for its first map.
            Events.Store->CountDays();
        } catch (...) {
            Events.Error = std::current_exception();
        }
    }
    const QString notesFile = NotesFileName();
    Notes.Exists = QFileInfo::exists(notesFile);
    if (Notes.Exists) {
        try {
            Notes.Stamp = TFileStamp::Of(notesFile);
            Notes.Bytes = ReadNotesFile(notesFile);
            Notes.Notes = LoadNotes(Notes.Bytes);
        } catch (...) {
            Notes.Error = std::current_exception();
        }
    }
}
