// The editor password store on an arbitrary password file, setting line and
// entry: never a crash, and an entry that unlocks keeps unlocking after the
// store has read its file again (the rewrite of an older line included).

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <optional>

#include "data/password_store.h"
#include "fuzz_util.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string& root = fuzz::FreshLibrary();
  const std::uint8_t flags = input.ConsumeIntegral<std::uint8_t>();
  const std::string entry = input.ConsumeRandomLengthString(300);
  std::optional<std::string> setting;
  if (flags & 1) setting = input.ConsumeRandomLengthString(200);
  const std::string line = input.ConsumeRemainingBytesAsString();
  const std::string file = root + "/ASYNC/10000.trg";
  if (flags & 2)
    mkdir(file.c_str(), 0755);  // a folder where the file should be: as if none
  else if (!(flags & 4))
    fuzz::WriteFile(file, line);

  EditorPasswordStore store(root, setting);
  store.LoadEditorPassword();
  if (!store.VerifyEditorPassword(entry)) return 0;
  EditorPasswordStore again(root, setting);
  again.LoadEditorPassword();
  FUZZ_CHECK(again.VerifyEditorPassword(entry));
  return 0;
}
