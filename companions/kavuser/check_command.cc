// kavuser check [--repair-index]: the problems of the user files (a partial
// record, an index not in step with the records, companion files of another
// length, records sharing a Name), one line each; --repair-index rebuilds
// USERSIDX.BBS from the records.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "companions/kavuser/command_run.h"
#include "companions/kavuser/commands.h"
#include "companions/kavuser/record_scan.h"
#include "companions/kavuser/shell_messages.h"
#include "companions/kavuser/user_index.h"
#include "platform/file_layer.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "records/user_addition.h"
#include "records/user_field_names.h"
#include "records/board_files.h"
#include "records/board_user_rules.h"
#include "records/name_case.h"
#include "terminal/activity_log.h"

namespace kav::kavuser {
namespace {

// Records of one hash group that truly share a Name, one line a Name.
void ReportSameNames(CommandRun& run, const std::vector<std::pair<uint64_t, int64_t>>& names,
                     size_t from, size_t to,
                     const std::function<void(const std::string&)>& problem) {
  std::vector<std::pair<std::string, int64_t>> group;
  for (size_t i = from; i < to; ++i) {
    group.emplace_back(ComparedName(run.users.Load(names[i].second).Name.view()), names[i].second);
  }
  std::sort(group.begin(), group.end());
  for (size_t i = 0; i < group.size();) {
    size_t end = i + 1;
    while (end < group.size() && group[end].first == group[i].first) ++end;
    if (end - i > 1) {
      std::string records;
      for (size_t k = i; k < end; ++k) {
        if (k > i) records += k + 1 == end ? " and " : ", ";
        records += std::to_string(group[k].second);
      }
      problem("records " + records +
              " have the same Name: " + Shown(run.users.Load(group[i].second).Name.view()));
    }
    i = end;
  }
}

}  // namespace

int CheckCommand(CommandRun& run) {
  FileLayer& files = run.platform.files;
  Output& out = run.out;
  int other_problems = 0;  // those a rebuilt index does not mend
  bool index_problem = false;
  auto problem = [&](const std::string& line) {
    ++other_problems;
    out.Line(line);
  };
  auto index_trouble = [&](const std::string& line) {
    index_problem = true;
    out.Line(line);
  };
  // A file of the board's beside another whose name differs only in case
  // (or in a folder so beside another): no program of the toolkit writes it.
  std::vector<std::string> twins_told;
  for (const std::string& name :
       {run.board.users_path + kUsersFileName, run.board.users_path + kUsersIndexFileName,
        run.board.users_path + kLastReadFileName, run.board.users_path + kUsersXiFileName,
        run.board.main_path + kUsersOnlineFileName, std::string(kActivityLogName)}) {
    const std::optional<CaseTwins> twins = files.CaseTwinsOf(name);
    if (!twins ||
        std::find(twins_told.begin(), twins_told.end(), twins->other) != twins_told.end()) {
      continue;
    }
    twins_told.push_back(twins->other);
    problem(ShownArgument(twins->chosen) + " and " + ShownArgument(twins->other) +
            ": names that differ only in case, one name to the board: nothing is written "
            "to either (rename or remove the one the board does not use)");
  }
  const int64_t size = run.users.SizeInBytes();
  const int64_t count = size / kRecordSize;
  if (size % kRecordSize != 0) {
    problem(std::string(kUsersFileName) + ": " + std::to_string(size) + " bytes, " +
            std::to_string(count) + " whole records and " + std::to_string(size % kRecordSize) +
            " bytes more");
  }
  const std::string index_name = run.board.users_path + kUsersIndexFileName;
  if (const std::optional<int64_t> index_size = files.SizeOf(index_name); !index_size) {
    index_trouble(std::string(kUsersIndexFileName) + " is missing");
  } else if (*index_size != count * static_cast<int64_t>(kIndexRecordSize)) {
    index_trouble(std::string(kUsersIndexFileName) + ": " + std::to_string(*index_size) +
                  " bytes, not one 8-byte entry for each of the " + std::to_string(count) +
                  " users");
  }
  // The companions that keep one record per user, when the board has them.
  const std::pair<const char*, size_t> companions[] = {{kLastReadFileName, kLastReadRecordSize},
                                                       {kUsersXiFileName, kUsersXiRecordSize}};
  for (const auto& [name, record_size] : companions) {
    const std::optional<int64_t> bytes = files.SizeOf(run.board.users_path + name);
    if (bytes && *bytes != count * static_cast<int64_t>(record_size)) {
      problem(std::string(name) + ": " + std::to_string(*bytes) + " bytes, not one " +
              std::to_string(record_size) + "-byte record for each of the " +
              std::to_string(count) + " users: not in step with " + kUsersFileName);
    }
  }
  // Names by a hash of their upper-cased form, so that a board of any size
  // takes 16 bytes a user; equal hashes are compared again by name.
  std::vector<std::pair<uint64_t, int64_t>> names;
  names.reserve(static_cast<size_t>(count));
  const NamedUserField& name_field = *FindNamedUserField("Name");
  // Entries that do not fit both rules, judged once the board's rule is known.
  std::vector<std::pair<int64_t, EntryFit>> unfit;
  const IndexState index = LookAtIndex(
      run, [&](int64_t number, const EntryFit& fit) { unfit.emplace_back(number, fit); },
      [&](int64_t number, std::string_view image) {
        const std::string_view name = NamedFieldViewIn(image, name_field);
        if (!name.empty()) names.emplace_back(UpperNameHash(name), number);
      });
  const std::optional<NameCase> entries_rule = index.evidence.Shows();
  run.rules.SettleNameCase(entries_rule);
  const NameCase rule = run.rules.Rule();
  for (const auto& [number, fit] : unfit) {
    const std::string entry =
        std::string(kUsersIndexFileName) + " entry " + std::to_string(number) + ": ";
    if (!fit.ascii && !fit.cp437) {
      index_trouble(entry + "not the checksums of the Name and Handle of record " +
                    std::to_string(number));
      continue;
    }
    const NameCase other = fit.ascii ? NameCase::kAsciiOnly : NameCase::kCp437;
    if (other == rule) continue;
    std::string line = entry + "the checksums of the Name and Handle of record " +
                       std::to_string(number) + " upper-cased by the " + NameCaseName(other) +
                       " rule, not the board's " + NameCaseName(rule) + " rule";
    if (entries_rule == other) {
      // The board's own entries are of that rule: the setting is at odds
      // with them, and the repair keeps what the board wrote.
      problem(line + " (" + kNameCaseVariable + "; the board's own entries are of the " +
              NameCaseName(other) + " rule, which --repair-index keeps)");
    } else {
      index_trouble(line);
    }
  }
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i < names.size();) {
    size_t end = i + 1;
    while (end < names.size() && names[end].first == names[i].first) ++end;
    if (end - i > 1) ReportSameNames(run, names, i, end, problem);
    i = end;
  }
  if (run.options.repair_index && index_problem) {
    RepairIndex(run, rule, entries_rule);
    return other_problems > 0 ? kRefused : 0;
  }
  if (other_problems == 0 && !index_problem) {
    out.Line("no problems: " + std::to_string(count) + " users");
    return 0;
  }
  return kRefused;
}

}  // namespace kav::kavuser
