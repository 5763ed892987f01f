#pragma once
// Lays a report out page by page, on demand: each call to next() does just
// the work the next page needs, so the first page of a large report is
// ready at once. Bands of fixed height make page breaks plain arithmetic.
//
// Groups break when their field's value differs from the previous
// record's; a group that fits on one page is kept together when asked; a
// group header never stands alone at the bottom of a page and prints again
// at the top of each page the group continues on. Section sub-reports print
// after their band on pages of their own, numbered from 1; an empty one is
// skipped. A section's rows are taken from its pipeline when it starts, so
// the band event that loads them runs once per section. A section that
// prints the same rows (and the same values of other pipelines) as one of
// the sections printed recently, from an unchanged definition without band
// events, repeats that section's pages instead of being laid out again,
// whatever was printed in between; the recent sections kept for that are
// bounded in memory (the least recently printed are forgotten first). When
// the section's pipeline vouches for its rows by a token (see
// Pipeline::rowsToken) that a recent section's rows had, the rows are not
// even read. The
// pages of such a section carry a drawing number, the same on every
// repeat, by which a sink recognises them (see Page::drawing). A report
// without data gives one blank page.
//
// Between calls the generator keeps the positions of the pipelines it reads
// and returns to them, so other code (another generation of the same report
// included) may use the pipelines in between.
#include <QByteArray>
#include <QStringList>
#include <deque>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/DateTime.h"
#include "report_engine/BandRenderer.h"
#include "report_engine/FontSet.h"
#include "report_engine/PageModel.h"
#include "report_engine/Report.h"

namespace report {

class Generator {
 public:
  // What a generation makes: whole pages, or only how many there are. A
  // count runs the report's events and breaks its pages as a whole
  // generation does (bands have fixed heights), but draws nothing: its pages
  // come out empty, of the right size, number and section.
  enum class Output { Pages, Count };

  Generator(Report& report, FontSet& fonts, Output output = Output::Pages);
  ~Generator();
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;

  // Lays out the next page; nullptr once the report is complete. The page
  // stays as it is until the next call. Errors of band events and pipelines
  // propagate; the generator then ends.
  const Page* next();
  // The same into `page`; false once the report is complete.
  bool next(Page& page);
  bool finished() const { return runs_.empty() && ready_.empty(); }

 private:
  struct Run;
  class Context;
  // A section printed recently and its pages, for a repeat of it.
  struct SectionMemo {
    const SubReport* sub = nullptr;
    QByteArray definition;
    QStringList names;
    std::vector<platform::Value> values;   // its rows, one after the other
    int rows = 0;
    std::vector<platform::Value> outside;  // values read from other pipelines
    std::vector<std::shared_ptr<Page>> pages;  // shared with the pages given out
    std::uint64_t hash = 0;  // of the rows and the outside values
    std::size_t bytes = 0;   // about what the memo holds
    bool complete = false;
    // The pipeline's token of these rows when it last gave them (see
    // Pipeline::rowsToken): a section starting with the same token is this
    // one without its rows being read.
    std::weak_ptr<const void> token;
    const void* tokenKey = nullptr;  // its address, the key in memoByToken_
  };
  using Memos = std::list<SectionMemo>;

  std::unique_ptr<Run> makeRun(Report& report, bool section);
  void step(Run& r);
  void startRun(Run& r);
  void finishRun(Run& r);
  void processRecord(Run& r);
  void startGroup(Run& r, int g, const std::vector<platform::Value>& keys);
  void endGroups(Run& r);
  void endGroup(Run& r, int g);
  bool startSection(Run& parent, SubReport& sub);
  void placeDetail(Run& r);
  void placeBand(Run& r, Band& band);
  void openPage(Run& r);
  void closePage(Run& r);
  void ensurePage(Run& r);
  void render(Run& r, const Band& band, Micro x, Micro y);
  Micro bandHeight(const Band* band) const;
  Micro groupHeight(Run& r, int g, const std::vector<platform::Value>& keys);
  Micro freshCapacity(const Run& r, int g) const;
  platform::Value groupKey(Run& r, int g);
  void readKeys(Run& r, std::vector<platform::Value>& keys);
  void accumulate(Run& r);
  void pause();
  void resume();
  void stop();
  void attachRows(Run& r);
  void detachRows(Run& r);
  void recordPage(Run& r);
  void forgetMemos(std::size_t keepingBytes);
  void forgetMemo(Memos::iterator memo);
  Memos::iterator memoOfToken(const std::shared_ptr<const void>& token);
  void setMemoToken(Memos::iterator memo, const std::shared_ptr<const void>& token);
  void repeatSection(Memos::iterator memo, int index);

  Report& report_;
  BandRenderer renderer_;
  platform::DateTime printTime_;
  std::vector<std::unique_ptr<Run>> runs_;
  // Pages laid out and not yet given, each with its section's index: a
  // repeated section's pages are those of its memo, given under the index
  // of each repeat.
  struct Ready {
    std::shared_ptr<Page> page;
    int section;
  };
  std::deque<Ready> ready_;
  std::shared_ptr<Page> given_;  // the page next() gave last
  int sections_ = 0;
  Memos memos_;  // most recently printed first
  std::unordered_multimap<std::uint64_t, Memos::iterator> memoIndex_;  // by hash
  std::unordered_map<const void*, Memos::iterator> memoByToken_;      // by the rows' token
  std::size_t memoBytes_ = 0;
  Memos::iterator recording_;  // the memo of the section being laid out, when one is
  bool isRecording_ = false;
  std::uint64_t drawings_ = 0;  // the last drawing number given
  std::vector<platform::Value> sectionValues_;  // the rows of the section starting
  bool paused_ = false;
  bool countOnly_ = false;
};

}  // namespace report
