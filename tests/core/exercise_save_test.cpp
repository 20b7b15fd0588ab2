// The saving Accept: a new trigger is published under a free number, an edited
// one replaces its file, and a save that happened with a warning counts as saved.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "data_test_util.h"
#include "exercise/stage_model.h"
#include "tests/stage_numbers.h"

namespace quorvane {
namespace {

using datatest::TempFolder;

class MessageView : public StageView {
 public:
  std::vector<std::string> messages;
  void ShowGroupControls(int, int) override {}
  void HideGroupControls(int) override {}
  void DisableGroupControls(int) override {}
  void SetAcceptButtonVisible(bool) override {}
  void SetTitlePanelVisible(bool) override {}
  void RepaintNow() override {}
  void ShowInformation(const std::string& text) override { messages.push_back(text); }
};

std::string Bytes(const TriggerRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

class ExerciseSave : public ::testing::Test {
 protected:
  void SetUp() override {
    datatest::MakeFolder(folder / "SYNC");
    state.AttachView(&view);
    entered.Formula = "SvnRQ";
  }
  // As the add-trigger dialog or the chooser in edit mode leave it.
  void StartEditing(std::string_view name, std::string_view storedPath, bool isNew) {
    state.CurrentTrigger = TriggerRecord{};
    state.CurrentTrigger.Name.Assign(name);
    state.CurrentTrigger.InputCount = 2;
    state.CurrentTrigger.FilePath.Assign(storedPath);
    state.ShowAllForEditing();
    state.EditingRecord = true;
    state.EditingNewTrigger = isNew;
  }
  TempFolder folder;
  ExerciseState state{folder.path()};
  MessageView view;
  EnteredAnswers entered;
};

// Another teacher saved under the same allocated number first: theirs stays.
TEST_F(ExerciseSave, ANewTriggerNeverReplacesTheFileThatTookItsNumber) {
  StartEditing("mine", NextFreeTriggerPath(folder.path(), kSyncFolder), true);
  TriggerRecord theirs{};
  theirs.Name.Assign("theirs");
  theirs.InputCount = 1;
  datatest::WriteBytes(folder / "SYNC/10000.tgr", Bytes(theirs));

  state.AcceptAnswers(entered);
  EXPECT_EQ(Number(state.Stage), 0);
  EXPECT_EQ(state.CurrentTrigger.FilePath.Str(), "SYNC\\10001.tgr");
  EXPECT_EQ(datatest::ReadBytes(folder / "SYNC/10000.tgr"), Bytes(theirs));
  EXPECT_EQ(datatest::ReadBytes(folder / "SYNC/10001.tgr"), Bytes(state.CurrentTrigger));
  EXPECT_FALSE(state.EditingNewTrigger);
  EXPECT_TRUE(view.messages.empty());
}

// Editing is last writer wins: the file it was loaded from is replaced.
TEST_F(ExerciseSave, AnEditedTriggerReplacesItsFile) {
  datatest::WriteBytes(folder / "SYNC/10000.tgr", std::string(kTriggerRecordSize, '\1'));
  StartEditing("edited", "SYNC\\10000.tgr", false);
  state.AcceptAnswers(entered);
  EXPECT_EQ(datatest::ReadBytes(folder / "SYNC/10000.tgr"), Bytes(state.CurrentTrigger));
  EXPECT_EQ(state.CurrentTrigger.Answers.Formula.Str(), "SvnRQ");
  EXPECT_EQ(datatest::Entries(folder / "SYNC"), std::vector<std::string>{"10000.tgr"});
}

// A folder that may be written but not read: the file is in place, the
// folder's sync cannot follow. The save has happened and says so.
TEST_F(ExerciseSave, ASaveWhoseDurabilityIsUnconfirmedCountsAsSaved) {
  datatest::WriteBytes(folder / "SYNC/10000.tgr", std::string(kTriggerRecordSize, '\1'));
  chmod((folder / "SYNC/10000.tgr").c_str(), 0666);
  chmod((folder / "SYNC").c_str(), 0333);
  const std::string result = datatest::InChild(datatest::DropRootIfAny, [&]() -> std::string {
    if (opendir((folder / "SYNC").c_str()) != nullptr) return std::string(datatest::kNotRestricted);
    std::string out;
    for (const bool isNew : {false, true}) {
      StartEditing(isNew ? "new" : "edited", isNew ? "SYNC\\10001.tgr" : "SYNC\\10000.tgr", isNew);
      state.AcceptAnswers(entered);
      out += std::to_string(Number(state.Stage)) + (state.EditingRecord ? " editing " : " done ");
      for (const std::string& message : view.messages) out += message + "; ";
      view.messages.clear();
    }
    return out;
  });
  chmod((folder / "SYNC").c_str(), 0755);
  if (result == datatest::kNotRestricted) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_EQ(result,
            "0 done Saved, durability not confirmed: File access denied; "
            "0 done Saved, durability not confirmed: File access denied; ");
  TriggerRecord loaded{};
  LoadTriggerRecord(folder.path(), "SYNC\\10000.tgr", loaded);
  EXPECT_EQ(loaded.Name.Str(), "edited");
  LoadTriggerRecord(folder.path(), "SYNC\\10001.tgr", loaded);
  EXPECT_EQ(loaded.Name.Str(), "new");
}

}  // namespace
}  // namespace quorvane
