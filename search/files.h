// SPDX-License-Identifier: MIT
//
// What the searcher needs of the system's files and folders, stated here and given by the
// program that runs it (the command line's console, in UTF-8 names). Every call may come from
// any thread.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace korvena::search {

enum class EntryKind
{
    File,
    Folder,
    Other, // links, devices, sockets: a walk leaves them alone
};

struct FolderEntry
{
    std::string name; // UTF-8, without the folder
    EntryKind kind;
    bool hidden; // a name starting with '.' (Windows: or the hidden attribute)
};

class Files
{
public:
    virtual ~Files() = default;
    // A file opened for reading its bytes unchanged, or nullptr with errno set; a folder fails
    // here or at its first read, with EISDIR.
    virtual std::FILE *open(const std::string &name) = 0;
    // Standard input, reading bytes unchanged.
    virtual std::FILE *standardInput() = 0;
    // Whether the stream reads the file standard output writes to.
    virtual bool readsTheOutput(std::FILE *stream) = 0;
    // The entries of a folder, "." and ".." left out; false with errno set.
    virtual bool list(const std::string &folder, std::vector<FolderEntry> &entries) = 0;
    virtual bool isFolder(const std::string &name) = 0;
    // How many inputs may be held open at once, at least 1.
    virtual std::size_t mostOpen() = 0;
    // The cores the process may run on, at least 1.
    virtual unsigned cores() = 0;
};

// The separator a walk puts between a folder and its entries' names.
inline constexpr char kPathSeparator = '/';

} // namespace korvena::search
