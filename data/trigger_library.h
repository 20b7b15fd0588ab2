#pragma once
// The trigger library: the group folders "SYNC" and "ASYNC" below a root folder
// (the program passes its working directory).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/atomic_file.h"

namespace quorvane {

struct TriggerRecord;
// Sees each listed file's whole record as it is read (stored path, record).
using ListedRecordVisitor = std::function<void(std::string_view, const TriggerRecord&)>;

inline constexpr std::string_view kSyncFolder = "SYNC";
inline constexpr std::string_view kAsyncFolder = "ASYNC";

struct ListingFailure {
  std::string path;  // stored form, "SYNC\x.tgr"
  Message message;   // e.g. ReadBeyondEndOfFile
};

struct TriggerListing {
  std::vector<std::string> names;  // record Name bytes (Windows-1251)
  std::vector<std::string> paths;  // stored form, parallel to names
  std::vector<ListingFailure> failures;
};

// Every entry of root/folder whose name ends in ".tgr" (any case), by file
// name: numbered names in numeric order, then the others in byte order.
// Unreadable entries, and names that are no plain file name ("Invalid
// filename"), are handed back in failures instead of ending the listing. A
// missing folder lists nothing. Only the head of each file is read, unless visit
// is given: then each is read whole, once, and handed to it.
TriggerListing ListTriggers(const std::string& root, std::string_view folder,
                            const ListedRecordVisitor& visit = {});

// The stored path of the lowest free number 10000..60000 in the folder, or ""
// when all are taken. Names compare without regard to case; any entry, a
// sub-folder included, takes its number.
std::string NextFreeTriggerPath(const std::string& root, std::string_view folder);

// Publishes a new trigger: the record goes to the number its FilePath names
// without replacing any file there; when another save took that number first,
// the record takes the next free one of its group (its FilePath rewritten to
// match) and is tried again. Throws Error as SaveTriggerRecord does; on failure
// nothing is written and the number stays free.
SaveResult PublishNewTriggerRecord(const std::string& root, TriggerRecord& record);

// Deletes the file. One that is already gone is no error; an invalid path
// throws "Invalid filename", a file that may not be deleted its input/output error.
void DeleteTriggerFile(const std::string& root, std::string_view storedPath);

}  // namespace quorvane
