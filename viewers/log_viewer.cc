/*
 * Shows the board log on both screens a block at a time, a block ending at an empty line or at the
 * end of the log, and offers a jump to a line, event totals and two searches. Opening counts the
 * lines, shows the first block and hands over to a key loop that runs until Q. What the commands
 * share is the reader's position: a listing leaves it after the last line shown, and the next
 * command goes on from there or moves it first. Searches stop the reader at the start of a hit's
 * line, so whatever depends on that offset is worked out before the line is read.
 */
#include "viewers/log_viewer.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/decimal.h"
#include "platform/ending.h"
#include "platform/safe_text.h"
#include "platform/text.h"
#include "records/config.h"
#include "records/marker_files.h"
#include "terminal/ansi.h"
#include "terminal/board_file_check.h"
#include "terminal/key_label.h"
#include "terminal/screen_kit.h"
#include "viewers/dos_text_reader.h"
#include "viewers/file_line.h"
#include "viewers/line_count.h"
#include "viewers/log_blocks.h"
#include "viewers/log_events.h"
#include "viewers/text_search.h"
#include "viewers/viewer_screen.h"

namespace kav {
namespace {

using ansi::kBrightCyan;
using ansi::kBrightRed;
using ansi::kBrightWhite;
using ansi::kBrightYellow;
using ansi::kCyan;
using ansi::kReset;

constexpr int kPageLines = 18;
// Smaller than the other page because the hit and the line before it already stand above the
// listing: the first page puts 2 + 15 = 17 lines on the cleared screen.
constexpr int kNameSearchPageLines = 16;
constexpr size_t kSearchLength = 65;
constexpr int kGotoDigits = 5;
// The log's first two lines (its heading) are not part of any block.
constexpr int64_t kHeadingLines = 2;

// "[K]rest" in the prompts' colours.
std::string Choice(char key, const char* rest) {
  return KeyInBrackets(key, kBrightCyan) + kBrightYellow + rest;
}

// How a listing is paged: the first page of n lines holds n - 1, each
// later one n; `pause` stands between two pages, only when a line follows.
struct Paging {
  int lines;
  std::function<void()> pause;
};

// Lines shown by `show_line` (true when it showed the last) a page at a
// time, on the kit's list loop.
void ListPaged(const Paging& paging, const std::function<bool()>& show_line) {
  // Lines since the last pause, not since the start. With 18 lines to a page, a listing of 40
  // pauses after 17 and again after 35, then ends with the remaining 5. A listing of exactly 17
  // ends without a pause, because `last` is already set when the page fills.
  int shown = 0;
  int page = paging.lines - 1;
  bool last = false;
  RunListScreen({.show_line =
                     [&] {
                       // `show_line` both writes the line and tells whether it was the last, so it
                       // must run once per line; the answer is kept here for the two checks below.
                       last = show_line();
                       ++shown;
                     },
                 .page_full = [&] { return !last && shown == page; },
                 .page_end =
                     [&] {
                       paging.pause();
                       shown = 0;
                       page = paging.lines;
                       return After::kStay;
                     },
                 .at_end = [&] { return last; },
                 .list_end = [] { return After::kLeave; }});
}

// One run of the viewer. The key handlers use `reader_` and `file_` without checking them, so both
// must exist from the end of Open until Q closes them.
class LogViewer {
 public:
  explicit LogViewer(ProgramContext& context)
      : context_(context), terminal_(context.terminal), editors_(context.editors) {}

  void Run() {
    Open();
    CommandLoop();
  }

 private:
  void WriteTitle() { WriteViewerHeading(terminal_, "Log Viewer - Orvel Dansky"); }

  // Rewinding comes first because SkipLines counts from wherever the reader stands. In a log
  // shorter than the heading the reader simply stops at the end.
  void BackToFirstBlock() {
    reader_->Rewind();
    reader_->SkipLines(kHeadingLines);
  }

  // --- The opening display ---

  void Open() {
    terminal_.ClearBoth();
    const ConfigRecord config = LoadConfig(context_.files);
    const std::string log_name = WithTrailingBackslash(config.MainPath) + config.RaLogName;
    if (!context_.files.Exists(log_name)) {
      terminal_.ClearBoth();
      context_.log.LogLine("Log Viewer Error: " + log_name + " doesn't exist!");
      terminal_.WriteLineBoth("Log Viewer ERROR:");
      terminal_.WriteLineBoth(SafeText(log_name) + " doesn't exist!");
      terminal_.PressEnter();
      EndForMissingBoardFile(terminal_.platform(), WithTrailingBackslash(config.MainPath),
                             BoardLogFile(config));
    }
    file_ = context_.files.OpenForReading(log_name, 1);
    reader_ = std::make_unique<DosTextReader>(*file_);
    terminal_.WriteBoth("Reading Log ...");
    // Reads the whole log once and leaves the reader at its end, hence the move back to the first
    // block before anything is listed. The total is at least 1 and is not counted again later, so
    // GoToLine checks against the log as it was here.
    total_ = CountViewerLines(*reader_);
    terminal_.ClearBoth();
    BackToFirstBlock();
    WriteTitle();
    ListBlock();
  }

  // The pages' pause: the screen cleared, the title again.
  Paging PageByPage() {
    return Paging{kPageLines, [this] {
                    terminal_.WriteLineBoth("");
                    PauseForKey(terminal_,
                                {.text = std::string(kCyan) + kPressAnyKeyForMore + kBrightWhite});
                    terminal_.ClearBoth();
                    WriteTitle();
                  }};
  }

  // Lines from the reader, each after `prefix`, until one is empty or the
  // log ends.
  void ListToBlockEnd(const Paging& paging, const char* prefix) {
    // The line is a view that is valid only until the reader is used again. It is therefore tested
    // and written before AtEnd, which may load another block. The empty line that ends a block is
    // written too, and the reader is left behind it. At the end of the log ReadLine gives an empty
    // line, so the listing still stops.
    ListPaged(paging, [&] {
      const std::string_view line = reader_->ReadLine();
      const bool empty = line.empty();
      WriteFileLine(terminal_, prefix, line);
      return empty || reader_->AtEnd();
    });
  }

  void ListBlock() { ListToBlockEnd(PageByPage(), kBrightWhite); }

  // --- The command loop ---

  void CommandLoop() {
    terminal_.SetNoEcho(true);
    // Turns an action without arguments into a key handler that asks for the prompt to be drawn
    // again once the action is done.
    auto command = [](auto action) {
      return [action](char) {
        action();
        return After::kRedraw;
      };
    };
    ScreenSpec screen_spec;
    screen_spec.draw = [this] {
      terminal_.WriteBoth(Choice('N', "ext ") + Choice('G', "oto") + " " + Choice('I', "nfo ") +
                          Choice('S', "earch") + " " + Choice('Q', "uit ") + kBrightWhite + "->");
    };
    screen_spec.watch_redraw_marker = false;
    screen_spec.erase_echo = false;
    screen_spec.keys = {
        {'N', Changes::kNothing, command([this] { Next(); })},
        {'S', Changes::kNothing, command([this] {
           context_.log.LogLine("Log Viewer: Search Mode Entered");
           SearchMode();
         })},
        {'I', Changes::kNothing, command([this] {
           context_.log.LogLine("Log Viewer: Information");
           Statistics();
         })},
        {'G', Changes::kNothing, command([this] {
           context_.log.LogLine("Log Viewer: Go To Line");
           GoToLine();
         })},
        {'Q', Changes::kNothing,
         [this](char) {
           terminal_.SetNoEcho(false);
           // The reader holds a reference to the file, so it has to go before the file is closed.
           reader_.reset();
           file_.reset();
           // Leaving either viewer erases the users-unlocked marker, as
           // every ending of the run does (records/marker_files.h).
           EraseUnlockedMarker(context_.files);
           return After::kLeave;
         }},
    };
    RunScreen(terminal_, screen_spec);
  }

  void Next() {
    terminal_.ClearBoth();
    WriteTitle();
    // The last listing or search may have used up the log. Listing from there would give a single
    // empty line, so the reader goes round to the first block instead.
    if (reader_->AtEnd()) {
      reader_->Rewind();
      terminal_.WriteBoth(std::string(kBrightCyan) + "End Of File - Reseting To Top");
      terminal_.WriteLineBoth("");
      reader_->SkipLines(kHeadingLines);
    }
    ListBlock();
  }

  void Statistics() {
    terminal_.ClearBoth();
    terminal_.WriteBoth(std::string(kReset) + ansi::Sgr({37, 5, 1}) + "Reading Log File " + kReset +
                        kBrightWhite + "...");
    // Counts over the file itself from its top, heading included, without going through the
    // reader. The place reached before is given up all the same: the reader is put back at the
    // first block below.
    const LogEventCounts counts = CountLogEvents(*file_);
    terminal_.ClearBoth();
    WriteTitle();
    const std::pair<const char*, int64_t> rows[] = {
        {"Total DOS Shells              ", counts.dos_shells},
        {"Total Hang Ups                ", counts.hang_ups},
        {"Total Downloads               ", counts.downloads},
        {"Total Uploads                 ", counts.uploads},
        {"Total Questionnaires Executed ", counts.questionnaires},
        {"Total IEMSI Sessions          ", counts.iemsi_sessions},
    };
    for (const auto& [label, count] : rows) {
      terminal_.WriteLineBoth(std::string(kBrightRed) + label + kBrightWhite + ": " +
                              kBrightYellow + std::to_string(count));
    }
    terminal_.WriteBoth(std::string(kReset) + kBrightWhite);
    terminal_.PressEnter();
    BackToFirstBlock();
  }

  void GoToLine() {
    terminal_.ClearBoth();
    WriteTitle();
    terminal_.WriteBoth(std::string(kBrightWhite) + "Go to what line? : ");
    // The entry field grows with the log so that its last line can be typed: 300 lines still give
    // 5 digits, 1234567 lines give 7.
    const size_t length = static_cast<size_t>(std::max(kGotoDigits, DigitsOf(total_)));
    const int64_t line = DecimalOrZero(editors_.InputLine(length, "", ""));
    // A refused number returns before the rewind, so the reader keeps its place and Next goes on
    // as if nothing had been asked.
    if (line < 1 || line > total_) {
      terminal_.WriteLineBoth("");
      terminal_.WriteLineBoth("Invalid Number! Numbers range from 1 - " + std::to_string(total_));
      terminal_.PressEnter();
      return;
    }
    reader_->Rewind();
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(kBrightWhite) + "Advancing ...");
    reader_->SkipLines(line);
    terminal_.ClearBoth();
    WriteTitle();
    ListToBlockEnd(PageByPage(), "");
  }

  // --- Search mode ---

  void SearchMode() {
    terminal_.ClearBoth();
    terminal_.WriteLineBoth(std::string(kBrightWhite) + "Log Search Mode");
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(kBrightRed) + "Search Mode: " + Choice('N', "ame ") +
                        Choice('G', "lobal") + " " + Choice('A', "bort ") + kBrightWhite + "->");
    terminal_.SetNoEcho(true);
    // Stays 'A' when the prompt is left by some other key at the end of the log, so that counts as
    // an abort.
    char mode = 'A';
    auto choose = [&mode](char key) {
      mode = key;
      return After::kLeave;
    };
    ScreenSpec screen_spec = PromptKeys();
    screen_spec.keys = {{'N', Changes::kNothing, choose},
                        {'G', Changes::kNothing, choose},
                        {'A', Changes::kNothing, choose}};
    // At the end of the log any key leaves, as A does.
    screen_spec.other_key = [this](char) {
      return reader_->AtEnd() ? After::kLeave : After::kStay;
    };
    RunScreen(terminal_, screen_spec);
    if (mode == 'A') return;
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(kBrightWhite) + "Search String: ");
    search_ = editors_.InputLine(kSearchLength, "", "");
    // Nothing to look for: back to the prompt with the reader where it was.
    if (search_.empty()) return;
    if (mode == 'N') {
      NameSearch();
    } else {
      GlobalSearch();
    }
  }

  void EndOfSearch() {
    terminal_.WriteLineBoth("");
    terminal_.WriteLineBoth(std::string(kBrightWhite) + "End Of File ...");
    // Without this the reader would stay at the end of the log, and the next N would announce the
    // end of the file before listing.
    BackToFirstBlock();
    terminal_.PressEnter();
  }

  // The line before the one the reader stands at ("" before the first).
  std::string LineBefore() {
    const int64_t here = reader_->offset();
    // StartOfLineBefore must not be given 0.
    if (here == 0) return {};
    reader_->Seek(StartOfLineBefore(*file_, here));
    // Copied, because the Seek back would end the life of the view. The position is the same after
    // the call as before it, so the hit can still be read.
    std::string line(reader_->ReadLine());
    reader_->Seek(here);
    return line;
  }

  void NameSearch() {
    // Starts at the very top, so the two heading lines are searched as well, unlike in the global
    // search.
    reader_->Rewind();
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(kBrightWhite) + "Searching ...");
    const TextFinder name(search_);
    // A hit needs both the name and the log-on mark in the same line. The reader stops in front of
    // that line; reading it below moves past it, so the next round cannot find it again.
    while (reader_->SkipToLineWith(name, &LogOnFinder()).found) {
      const std::string before = LineBefore();
      terminal_.ClearBoth();
      WriteFileLine(terminal_, kBrightWhite, before);
      WriteFileLine(terminal_, kBrightWhite, reader_->ReadLine());
      const Paging paging{
          kNameSearchPageLines, [this] {
            terminal_.WriteLineBoth("");
            PauseForKey(terminal_,
                        {.text = std::string(kCyan) + kPressAnyKeyForMore, .own_line = true});
          }};
      // Lists what follows the log-on line. The line that ends the call is still shown, and the
      // search goes on behind it.
      ListPaged(paging, [&] {
        const std::string_view line = reader_->ReadLine();
        const bool ends = EndsCallListing(line);
        WriteFileLine(terminal_, kBrightWhite, line);
        return ends || reader_->AtEnd();
      });
      terminal_.WriteLineBoth(kBrightWhite);
      terminal_.WriteBoth(std::string(kBrightWhite) + "Continue Search? (Y/N)");
      if (!ContinueNameSearch()) {
        terminal_.WriteLineBoth("");
        return;
      }
    }
    EndOfSearch();
  }

  // Y or N; at the end of the log any key but N goes on.
  bool ContinueNameSearch() {
    // Only N clears this. Another key at the end of the log goes on to a search that finds nothing
    // more, which leads to EndOfSearch.
    bool go_on = true;
    ScreenSpec screen_spec = PromptKeys();
    screen_spec.keys = {{'Y', Changes::kNothing, [](char) { return After::kLeave; }},
                        {'N', Changes::kNothing, [&go_on](char) {
                           go_on = false;
                           return After::kLeave;
                         }}};
    screen_spec.other_key = [this](char) {
      return reader_->AtEnd() ? After::kLeave : After::kStay;
    };
    RunScreen(terminal_, screen_spec);
    return go_on;
  }

  void GlobalSearch() {
    BackToFirstBlock();
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(kBrightWhite) + "Searching ...");
    // Must be made after the heading is skipped: empty lines in front of this offset are not
    // looked for, and until one is passed a hit's block starts at 0, which brings the heading into
    // the first record.
    BlockStart block(*file_, reader_->offset());
    const TextFinder text(search_);
    while (reader_->SkipToLineWith(text).found) {
      // Asked before ReadLine, while the offset is still the start of the hit's line.
      const int64_t block_start = block.ForHit(reader_->offset());
      terminal_.ClearBoth();
      WriteFileLine(terminal_, kBrightWhite, reader_->ReadLine());
      terminal_.WriteLineBoth(kBrightWhite);
      if (AskYesNo(terminal_,
                   std::string(kBrightWhite) + "Do you wish to see the full record? (Y/N)")) {
        ShowFullRecord(block_start);
        // The search resumes after the record, so further hits inside it are not offered again.
        // With a heading of 10 bytes and a first block from 10 to 24, a hit at 10 is shown from 0
        // and the search goes on from 24, now the block start. After a No it resumes on the line
        // after the hit.
        block.ListedTo(reader_->offset());
      } else {
        terminal_.WriteLineBoth("");
      }
      if (!AskYesNo(terminal_, std::string(kBrightWhite) + "Continue Search? (Y/N)")) {
        terminal_.WriteLineBoth("");
        return;
      }
    }
    EndOfSearch();
  }

  // The block of a hit from its first line; the reader ends after the
  // last line shown.
  void ShowFullRecord(int64_t block_start) {
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth("Re-Positioning ...");
    reader_->Rewind();
    // Seek needs the start of a line; a block start is one, being 0, the end of an empty line or
    // the place where a listing stopped.
    reader_->Seek(block_start);
    terminal_.WriteLineBoth("");
    // The first two lines come whatever they hold (the log's heading, when
    // the hit is in the first block).
    for (int i = 0; i < 2; ++i) WriteFileLine(terminal_, kBrightWhite, reader_->ReadLine());
    // This pause leaves the earlier lines on the screen instead of clearing it. The two lines
    // above are not counted, so the first page shows 2 + 17 = 19.
    const Paging paging{
        kPageLines, [this] {
          terminal_.WriteLineBoth("");
          PauseForKey(terminal_, {.text = std::string(kCyan) + kPressAnyKeyForMore + kBrightWhite});
          terminal_.WriteLineBoth("");
          terminal_.WriteLineBoth("");
        }};
    ListToBlockEnd(paging, kBrightWhite);
  }

  ProgramContext& context_;
  Terminal& terminal_;
  FieldEditors& editors_;
  // Declared before the reader that refers to it: members are destroyed in reverse order, so the
  // file outlives the reader also when Q was not the way out.
  std::unique_ptr<RecordFile> file_;
  std::unique_ptr<DosTextReader> reader_;
  int64_t total_ = 0;
  std::string search_;
};

}  // namespace

void BoardLogViewer(ProgramContext& context) { LogViewer(context).Run(); }

}  // namespace kav
