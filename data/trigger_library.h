#pragma once
// The trigger library: the group folders "SYNC" and "ASYNC" below a root folder
// (the program passes its working directory).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

inline constexpr std::string_view kSyncFolder = "SYNC";
inline constexpr std::string_view kAsyncFolder = "ASYNC";

struct ListingFailure {
  std::string path;     // stored form, "SYNC\x.tgr"
  std::string message;  // e.g. "Read beyond end of file"
};

struct TriggerListing {
  std::vector<std::string> names;  // record Name bytes (Windows-1251)
  std::vector<std::string> paths;  // stored form, parallel to names
  std::vector<ListingFailure> failures;
};

struct TriggerRecord;
// Sees each listed file's whole record as it is read (stored path, record).
using ListedRecordVisitor = std::function<void(std::string_view, const TriggerRecord&)>;

// Every entry of root/folder whose name ends in ".tgr" (any case), in directory
// order. Unreadable entries are handed back in failures instead of ending the
// listing. A missing folder lists nothing. Only the head of each file is read,
// unless visit is given: then each is read whole, once, and handed to it.
TriggerListing ListTriggers(const std::string& root, std::string_view folder,
                            const ListedRecordVisitor& visit = {});

// The stored path of the lowest free number 10000..60000 in the folder, or ""
// when all are taken. Names compare without regard to case; a sub-folder does
// not take a number.
std::string NextFreeTriggerPath(const std::string& root, std::string_view folder);

// Deletes the file; a failure is neither reported nor retried.
void DeleteTriggerFile(const std::string& root, std::string_view storedPath);

}  // namespace quorvane
