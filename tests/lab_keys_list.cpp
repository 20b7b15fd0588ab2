// Prints the keys of lab.ini's table, "GROUP KEY" a line, for the documents' check.

#include <cstdio>
#include <string>

#include "data/lab_setting_keys.h"

int main() {
  for (const quorvane::LabSettingKey& entry : quorvane::kLabSettingKeys)
    std::printf("%s %s\n", std::string(quorvane::SectionName(entry.section)).c_str(), entry.name);
  return 0;
}
