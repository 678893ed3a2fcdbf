#pragma once

class QString;

// Creates the file empty if there is none, under the diary lock: another writer may have
// made it since the start found it missing, and what it wrote stays. A failure is not
// reported (the first save of the file reports it).
void CreateEmptyFile(const QString& fileName);
