#pragma once

#include "FileStamp.h"
#include "NotesFile.h"

#include <QByteArray>

#include <exception>
#include <memory>
#include <thread>

class TEvents;

// The diary's two files as the window reads them at start. Started before Qt, the reading
// runs on a thread of its own while Qt and the window come up; the window takes the
// results on its own thread, where every error is reported and every widget is touched.
// Threaded, the fonts' configuration is read meanwhile too, on a third thread: the largest
// part of Qt's start that needs nothing of Qt; and a fourth connects to the session bus.
class TPreload
{
public:
    // Reads "Events.txt" and "Notes.txt" of the current folder: on a thread of its own when
    // threaded, else at once.
    explicit TPreload(bool threaded);
    // Waits for every thread.
    ~TPreload();
    TPreload(const TPreload&) = delete;
    TPreload& operator=(const TPreload&) = delete;

    // Waits for the reading; the results below are complete from here on.
    void Wait();

    struct TEventsFile
    {
        bool Exists = false;
        // The store after its load, whether or not the load succeeded (a failed load leaves
        // it empty, as it would a store loaded in place).
        std::unique_ptr<TEvents> Store;
        QByteArray Bytes; // as read
        std::exception_ptr Error;
    };
    struct TNotesFile
    {
        bool Exists = false;
        TFileStamp Stamp; // taken before the bytes were read
        QByteArray Bytes;
        TNotesText Notes;
        std::exception_ptr Error;
    };
    TEventsFile Events;
    TNotesFile Notes;

private:
    void Read();

    std::thread FThread;
    std::thread FFonts;
    std::thread FBus;
};
