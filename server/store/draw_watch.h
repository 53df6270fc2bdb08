// How a service learns that another process changed the draws in its store, and whether it is
// the one service that makes the timetable's draws. Services that share a PostgreSQL database
// elect that writer and tell each other of every write; a SQLite file has one service, which
// always writes.
#pragma once

#include <chrono>

namespace k3 {

class DrawWatch {
public:
    virtual ~DrawWatch() = default;
    DrawWatch(const DrawWatch&) = delete;
    DrawWatch& operator=(const DrawWatch&) = delete;

    // Waits until word of a change comes, wake() is called or the timeout passes; true when the
    // draws may have changed. One thread waits; any thread may wake it.
    virtual bool waitForChange(std::chrono::milliseconds timeout) = 0;
    virtual void wake() = 0;
    // Whether this service is the writer, taking the role when no other service holds it. A
    // writer keeps the role until its database connection ends. Called by the waiting thread.
    virtual bool holdsWriterRole() = 0;

protected:
    DrawWatch() = default;
};

}  // namespace k3
