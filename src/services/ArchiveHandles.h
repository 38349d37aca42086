#pragma once

// Owning handles of libarchive's objects, freed however the caller leaves.

#include <memory>

#include <archive.h>
#include <archive_entry.h>

struct TArchiveReadFree
{
    void operator()(struct archive* a) const
    {
        archive_read_free(a);
    }
};
struct TArchiveWriteFree
{
    void operator()(struct archive* a) const
    {
        archive_write_free(a);
    }
};
struct TArchiveEntryFree
{
    void operator()(struct archive_entry* e) const
    {
        archive_entry_free(e);
    }
};

using TArchiveReader = std::unique_ptr<struct archive, TArchiveReadFree>;
using TArchiveWriter = std::unique_ptr<struct archive, TArchiveWriteFree>;
using TArchiveEntry = std::unique_ptr<struct archive_entry, TArchiveEntryFree>;
