#include "report_engine/Generator.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/Errors.h"
#include "report_engine/DefinitionState.h"
#include "report_engine/MemoryPipeline.h"
#include "report_engine/Pipeline.h"
#include "report_engine/TextFormat.h"

namespace report {

// One report being laid out: the main report, or a section's child report.
struct Generator::Run {
  Report* report = nullptr;
  Pipeline* pipeline = nullptr;
  bool section = false;
  int sectionIndex = 0;

  Micro pageW = 0, pageH = 0, marginL = 0, marginT = 0, marginB = 0;
  Band* pageHeader = nullptr;
  Band* title = nullptr;
  Band* columnHeader = nullptr;
  Band* detail = nullptr;
  Band* columnFooter = nullptr;
  Band* summary = nullptr;
  Band* pageFooter = nullptr;
  std::vector<Group*> groups;
  Columns columns;

  struct GroupState {
    platform::Value key;
    bool active = false;
    bool headerPrinted = false;
    const Pipeline* cachedPipeline = nullptr;
    std::uint64_t cachedVersion = 0;
    int fieldIndex = -1;
  };
  std::vector<GroupState> groupState;
  struct Sum {
    const SumField* field;
    double value;
  };
  std::vector<Sum> sums;

  int pageNo = 0;
  bool started = false;
  bool finished = false;
  bool pageOpen = false;
  Page page;
  Micro y = 0;
  Micro bodyTop = 0;
  Micro bodyBottom = 0;
  Micro footerTop = 0;
  int column = 0;
  Micro lineTop = 0;
  // Group footers still to print, from pendingFrom down to pendingTo, after
  // a section interrupted them.
  int pendingFrom = -1;
  int pendingTo = 0;

  // Where to resume: the pipeline's position when the generator paused.
  bool marked = false;
  Pipeline::Mark mark = 0;
  // For a section: its rows, taken when it started, which its report reads
  // in place of its own pipeline while this generator works on it.
  std::unique_ptr<MemoryPipeline> rows;
  Pipeline* ownPipeline = nullptr;
  bool rowsAttached = false;
  // The section's pages are recorded in the memo of recent sections.
  bool memo = false;
};

class Generator::Context : public RenderContext {
 public:
  Context(const Run& run, platform::DateTime time) : run_(run), time_(time) {}
  int pageNumber() const override { return run_.pageNo; }
  double sumValue(const SumField& sum) const override {
    for (const auto& s : run_.sums)
      if (s.field == &sum) return s.value;
    return 0;
  }
  platform::DateTime printTime() const override { return time_; }

 private:
  const Run& run_;
  platform::DateTime time_;
};

Generator::Generator(Report& report, FontSet& fonts, Output output)
    : report_(report),
      renderer_(fonts),
      printTime_(report.fixedPrintTime() ? *report.fixedPrintTime() : platform::DateTime::now()),
      countOnly_(output == Output::Count) {
  report_.nextGenerationSerial();
  runs_.push_back(makeRun(report_, false));
}

Generator::~Generator() { stop(); }

// Gives back what the runs hold: marks of the pipelines, and the sections'
// own pipelines to their reports.
void Generator::stop() {
  for (auto& r : runs_) {
    if (r->marked && r->pipeline) r->pipeline->release(r->mark);
    r->marked = false;
    detachRows(*r);
  }
}

void Generator::attachRows(Run& r) {
  if (!r.rows || r.rowsAttached || r.finished) return;
  r.report->setPipeline(r.rows.get());
  r.rowsAttached = true;
}

void Generator::detachRows(Run& r) {
  if (!r.rowsAttached) return;
  r.report->setPipeline(r.ownPipeline);
  r.rowsAttached = false;
}

std::unique_ptr<Generator::Run> Generator::makeRun(Report& report, bool section) {
  auto r = std::make_unique<Run>();
  r->report = &report;
  r->pipeline = report.pipeline();
  r->section = section;
  const PageSetup& ps = report.effectivePageSetup();
  r->pageW = fromMm(ps.pageWidthMm());
  r->pageH = fromMm(ps.pageHeightMm());
  r->marginL = fromMm(ps.marginLeftMm);
  r->marginT = fromMm(ps.marginTopMm);
  r->marginB = fromMm(ps.marginBottomMm);
  r->pageHeader = report.band(BandKind::PageHeader);
  r->title = report.band(BandKind::Title);
  r->columnHeader = report.band(BandKind::ColumnHeader);
  r->detail = report.band(BandKind::Detail);
  r->columnFooter = report.band(BandKind::ColumnFooter);
  r->summary = report.band(BandKind::Summary);
  r->pageFooter = report.band(BandKind::PageFooter);
  r->columns = report.columns();
  if (r->columns.count < 1) r->columns.count = 1;
  for (const auto& g : report.groups()) r->groups.push_back(g.get());
  r->groupState.resize(r->groups.size());
  // Sums of every band of the report.
  for (Group* g : r->groups)
    for (Band* b : {&g->header(), &g->footer()})
      for (const auto& c : b->components())
        if (c->kind() == ComponentKind::Sum) r->sums.push_back({static_cast<SumField*>(c.get()), 0});
  for (Band* b : {r->pageHeader, r->title, r->columnHeader, r->detail, r->columnFooter, r->summary, r->pageFooter})
    if (b)
      for (const auto& c : b->components())
        if (c->kind() == ComponentKind::Sum) r->sums.push_back({static_cast<SumField*>(c.get()), 0});
  return r;
}

bool Generator::next(Page& page) {
  const Page* p = next();
  if (!p) return false;
  page = *p;
  return true;
}

const Page* Generator::next() {
  try {
    resume();
    while (ready_.empty() && !runs_.empty()) {
      Run& r = *runs_.back();
      if (r.finished) {
        runs_.pop_back();
        continue;
      }
      step(r);
    }
    pause();
  } catch (...) {
    // A failed generation ends; the pages made so far stay valid.
    stop();
    runs_.clear();
    ready_.clear();
    throw;
  }
  if (ready_.empty()) {
    given_.reset();
    return nullptr;
  }
  given_ = std::move(ready_.front().page);
  given_->section = ready_.front().section;
  ready_.pop_front();
  return given_.get();
}

// Remembers where each pipeline stands so that the next call can return
// there, whatever happens to the pipelines in between (another generation
// of the same report included), and hands the sections' pipelines back.
void Generator::pause() {
  for (auto& r : runs_) {
    if (r->started && !r->finished && r->pipeline) {
      if (r->marked) r->pipeline->release(r->mark);
      r->mark = r->pipeline->mark();
      r->marked = true;
    }
    detachRows(*r);
  }
  paused_ = true;
}

void Generator::resume() {
  if (!paused_) return;
  paused_ = false;
  for (auto& r : runs_) {
    attachRows(*r);
    if (r->marked && r->pipeline) r->pipeline->restore(r->mark);
  }
}

void Generator::step(Run& r) {
  if (!r.started) {
    startRun(r);
    if (r.finished) return;
  } else if (r.pendingFrom >= 0) {
    endGroups(r);
    return;
  } else {
    r.pipeline->next();
    if (r.pipeline->eof()) {
      finishRun(r);
      return;
    }
  }
  processRecord(r);
}

void Generator::startRun(Run& r) {
  r.started = true;
  if (r.pipeline) r.pipeline->first();
  for (auto& s : r.sums) s.value = 0;
  if (r.report->beforePrint) r.report->beforePrint(*r.report);
  if (!r.pipeline || r.pipeline->eof()) {
    if (!r.section) {
      Page blank;
      blank.width = r.pageW;
      blank.height = r.pageH;
      ready_.push_back({std::make_shared<Page>(std::move(blank)), 0});
    }
    r.finished = true;
    return;
  }
  openPage(r);
}

void Generator::finishRun(Run& r) {
  if (r.summary) {
    if (r.summary->beforePrint) r.summary->beforePrint(*r.summary);
    if (r.summary->visible()) {
      ensurePage(r);
      Micro h = bandHeight(r.summary);
      if (r.y + h > r.bodyBottom && r.y > r.bodyTop) {
        closePage(r);
        openPage(r);
      }
      render(r, *r.summary, r.marginL, r.y);
      r.y += h;
    }
  }
  if (r.pageOpen) closePage(r);
  r.finished = true;
  if (r.memo) {
    recording_->complete = true;
    isRecording_ = false;
    r.memo = false;
  }
  detachRows(r);
}

platform::Value Generator::groupKey(Run& r, int g) {
  auto& s = r.groupState[g];
  std::uint64_t version = r.pipeline->structureVersion();
  if (s.cachedPipeline != r.pipeline || s.cachedVersion != version || s.fieldIndex < 0) {
    s.fieldIndex = r.pipeline->fieldIndex(r.groups[g]->breakField());
    s.cachedPipeline = r.pipeline;
    s.cachedVersion = version;
    if (s.fieldIndex < 0) throw platform::Error(QStringLiteral("Field '%1' not found").arg(r.groups[g]->breakField()));
  }
  return r.pipeline->value(s.fieldIndex);
}

void Generator::readKeys(Run& r, std::vector<platform::Value>& keys) {
  keys.resize(r.groups.size());
  for (std::size_t g = 0; g < r.groups.size(); ++g) keys[g] = groupKey(r, static_cast<int>(g));
}

void Generator::accumulate(Run& r) {
  for (auto& s : r.sums) {
    bool ok = false;
    platform::Value v = s.field->currentValue();
    if (v.isNull()) continue;
    double d = v.toFloat(&ok);
    if (ok) s.value += d;
  }
}

void Generator::processRecord(Run& r) {
  const int groupCount = static_cast<int>(r.groups.size());
  std::vector<platform::Value> keys;
  if (groupCount > 0) {
    readKeys(r, keys);
    int level = groupCount;
    for (int g = 0; g < groupCount; ++g) {
      if (!r.groupState[g].active || !(keys[g] == r.groupState[g].key)) {
        level = g;
        break;
      }
    }
    for (int g = level; g < groupCount; ++g) startGroup(r, g, keys);
  }
  accumulate(r);
  placeDetail(r);
  if (groupCount == 0) return;

  // Look one record ahead: the groups whose value changes there end here,
  // while the pipeline still stands on their last record.
  int endLevel = groupCount;
  Pipeline::Mark m = r.pipeline->mark();
  r.pipeline->next();
  if (r.pipeline->eof()) {
    endLevel = 0;
  } else {
    for (int g = 0; g < groupCount; ++g) {
      if (!(groupKey(r, g) == keys[g])) {
        endLevel = g;
        break;
      }
    }
  }
  r.pipeline->restore(m);
  r.pipeline->release(m);
  if (endLevel < groupCount) {
    r.pendingFrom = groupCount - 1;
    r.pendingTo = endLevel;
    endGroups(r);
  }
}

// Prints the pending group footers, innermost first. A section started by a
// footer takes over; the rest follow when it is done.
void Generator::endGroups(Run& r) {
  while (r.pendingFrom >= r.pendingTo) {
    int g = r.pendingFrom--;
    std::size_t before = runs_.size();
    endGroup(r, g);
    if (runs_.size() != before) break;
  }
  if (r.pendingFrom < r.pendingTo) r.pendingFrom = -1;
}

Micro Generator::bandHeight(const Band* band) const {
  if (!band || !band->visible()) return 0;
  return fromMm(band->printHeightMm());
}

// Height of an empty page's body below the page header, column header and
// the reprinted headers of the groups outside group g.
Micro Generator::freshCapacity(const Run& r, int g) const {
  Micro top = r.marginT + bandHeight(r.pageHeader) + bandHeight(r.columnHeader);
  for (int o = 0; o < g; ++o)
    if (r.groups[o]->reprintHeader()) top += bandHeight(&r.groups[o]->header());
  Micro bottom = r.pageH - r.marginB - bandHeight(r.pageFooter) - bandHeight(r.columnFooter);
  return bottom - top;
}

// Height of group g from its header to its footer, counted only as far as
// it could fit on one page.
Micro Generator::groupHeight(Run& r, int g, const std::vector<platform::Value>& keys) {
  const int groupCount = static_cast<int>(r.groups.size());
  const Micro capacity = freshCapacity(r, g);
  const Micro detail = bandHeight(r.detail);
  const int columns = r.columns.count;
  Micro total = 0;
  for (int k = g; k < groupCount; ++k) total += bandHeight(&r.groups[k]->header());
  Micro footers = 0;
  for (int k = g; k < groupCount; ++k) footers += bandHeight(&r.groups[k]->footer());
  total += detail;
  int inLine = 1;
  std::vector<platform::Value> previous = keys;
  Pipeline::Mark m = r.pipeline->mark();
  while (total + footers <= capacity) {
    r.pipeline->next();
    if (r.pipeline->eof()) break;
    int changed = groupCount;
    for (int k = 0; k < groupCount; ++k) {
      if (!(groupKey(r, k) == previous[k])) {
        changed = k;
        break;
      }
    }
    if (changed <= g) break;
    if (changed < groupCount) {
      for (int k = changed; k < groupCount; ++k) {
        total += bandHeight(&r.groups[k]->footer()) + bandHeight(&r.groups[k]->header());
        previous[k] = groupKey(r, k);
      }
      inLine = 0;
    }
    if (inLine % columns == 0) total += detail;
    ++inLine;
  }
  r.pipeline->restore(m);
  r.pipeline->release(m);
  return total + footers;
}

void Generator::startGroup(Run& r, int g, const std::vector<platform::Value>& keys) {
  Group& group = *r.groups[g];
  auto& state = r.groupState[g];
  state.active = true;
  state.key = keys[g];
  state.headerPrinted = false;
  for (auto& s : r.sums)
    if (s.field->resetGroup() == &group) s.value = 0;

  ensurePage(r);
  r.column = 0;
  bool breakPage = false;
  if (r.y > r.bodyTop) {
    if (group.newPage()) {
      breakPage = true;
    } else {
      // The header never stands alone: it needs room for the headers of the
      // inner groups and one detail line; a group kept together needs room
      // for all of it when it fits on a page at all.
      Micro need = bandHeight(r.detail);
      for (int k = g; k < static_cast<int>(r.groups.size()); ++k) need += bandHeight(&r.groups[k]->header());
      if (group.keepTogether()) {
        Micro whole = groupHeight(r, g, keys);
        if (whole <= freshCapacity(r, g)) need = whole;
      }
      breakPage = r.y + need > r.bodyBottom;
    }
  }
  if (breakPage) {
    closePage(r);
    openPage(r);
  }
  if (group.outline() && !countOnly_) {
    QString title = group.outlineText ? group.outlineText(*r.pipeline) : formatValue(keys[g], QString());
    r.page.outline.push_back({title, g, r.y});
  }
  placeBand(r, group.header());
  state.headerPrinted = true;
}

void Generator::endGroup(Run& r, int g) {
  Group& group = *r.groups[g];
  Band& footer = group.footer();
  placeBand(r, footer);
  r.groupState[g].active = false;
  r.groupState[g].headerPrinted = false;
  if (!footer.visible()) return;
  for (const auto& c : footer.components())
    if (c->kind() == ComponentKind::SubReport && c->visible())
      if (startSection(r, static_cast<SubReport&>(*c))) return;
}

namespace {

// Whether a section's pages follow from its rows alone: no event of its
// report or bands may change what prints, and it starts no sections itself.
// Components reading another pipeline are listed in `outside`.
bool printsFromRowsAlone(const Report& child, std::vector<const FieldComponent*>& outside) {
  if (child.beforePrint) return false;
  std::vector<const Band*> bands;
  for (BandKind kind : {BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader, BandKind::Detail,
                        BandKind::ColumnFooter, BandKind::Summary, BandKind::PageFooter})
    if (const Band* b = child.band(kind)) bands.push_back(b);
  for (const auto& g : child.groups()) {
    if (g->outlineText) return false;
    bands.push_back(&g->header());
    bands.push_back(&g->footer());
  }
  for (const Band* b : bands) {
    if (b->beforePrint) return false;
    for (const auto& c : b->components()) {
      if (c->kind() == ComponentKind::SubReport) return false;
      if (c->kind() == ComponentKind::DataText || c->kind() == ComponentKind::Sum) {
        auto* field = static_cast<const FieldComponent*>(c.get());
        if (field->pipeline()) outside.push_back(field);
      }
    }
  }
  return true;
}

// How many pages of one section, and how many bytes of recent sections,
// are kept for repeating them. A section's box list of a few hundred boxes
// takes some 30 kB a page; the budget holds the sections of a hundred
// production orders. A count's pages are empty: half the budget holds as
// many of its sections.
constexpr std::size_t kMemoPages = 256;
constexpr std::size_t kMemoBytes = 32u << 20;
constexpr std::size_t kCountMemoBytes = kMemoBytes / 2;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

std::uint64_t valueHash(const platform::Value& v) {
  std::uint64_t h = static_cast<std::uint64_t>(v.kind());
  switch (v.kind()) {
    case platform::ValueKind::Null: return h;
    case platform::ValueKind::Integer: return mix(h, static_cast<std::uint64_t>(v.toInt()));
    case platform::ValueKind::Float: {
      const double d = v.toFloat();
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      return mix(h, bits);
    }
    case platform::ValueKind::Text: return mix(h, qHash(v.toText()));
    case platform::ValueKind::DateTime: {
      const double d = v.toDateTime().days();
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      return mix(h, bits);
    }
    case platform::ValueKind::Bytes: return mix(h, qHash(v.toBytes()));
  }
  return h;
}

std::size_t valuesBytes(const std::vector<platform::Value>& values) {
  std::size_t bytes = values.size() * sizeof(platform::Value);
  for (const platform::Value& v : values)
    if (v.kind() == platform::ValueKind::Text) bytes += static_cast<std::size_t>(v.toText().size()) * sizeof(QChar);
  return bytes;
}

std::size_t pageBytes(const Page& page) {
  return sizeof(Page) + static_cast<std::size_t>(page.items.size()) * sizeof(Item) +
         static_cast<std::size_t>(page.text.size()) * sizeof(QChar) + page.fonts.size() * sizeof(FontSpec) +
         page.images.size() * sizeof(PageImage);
}

}  // namespace

// The section's rows are taken now, while its band event has just loaded
// them: they are few, and the section then reads them wherever the data
// goes meanwhile, without asking for them again. A section equal to one
// printed recently repeats its pages.
bool Generator::startSection(Run& parent, SubReport& sub) {
  Report& child = sub.child();
  Pipeline* p = child.pipeline();
  if (!p) return false;
  // The rows are read here at once, before the page before them closes:
  // what watches the pipeline hears of the moves once.
  struct BulkRead {
    Pipeline* p;
    explicit BulkRead(Pipeline* pipeline) : p(pipeline) { p->beginBulkRead(); }
    ~BulkRead() { p->endBulkRead(); }
    BulkRead(const BulkRead&) = delete;
    BulkRead& operator=(const BulkRead&) = delete;
  };
  std::optional<BulkRead> bulk(std::in_place, p);
  p->first();
  if (p->eof()) return false;
  QStringList names;
  for (int i = 0; i < p->fieldCount(); ++i) names << p->fieldName(i);
  const int fields = static_cast<int>(names.size());
  std::vector<const FieldComponent*> outsideFields;
  const bool repeatable = printsFromRowsAlone(child, outsideFields);
  std::vector<platform::Value> outside;
  QByteArray definition;
  std::shared_ptr<const void> token;
  if (repeatable) {
    for (const FieldComponent* f : outsideFields) outside.push_back(f->currentValue());
    definition = definitionState(child);
    token = p->rowsToken();
  }
  auto sameSection = [&](const SectionMemo& m) {
    return m.complete && m.sub == &sub && m.names == names && m.outside == outside && m.definition == definition;
  };
  auto vouchedMemo = [&]() -> Memos::iterator {
    if (!token) return memos_.end();
    const Memos::iterator it = memoOfToken(token);
    return it != memos_.end() && sameSection(*it) ? it : memos_.end();
  };

  std::vector<platform::Value>& values = sectionValues_;
  std::uint64_t hash = 0;
  int count = 0;
  auto readRows = [&] {
    values.clear();
    hash = 0xcbf29ce484222325ull;
    count = 0;
    for (; !p->eof(); p->next(), ++count)
      for (int i = 0; i < fields; ++i) {
        values.push_back(p->value(i));
        hash = mix(hash, valueHash(values.back()));
      }
    for (const platform::Value& v : outside) hash = mix(hash, valueHash(v));
  };
  // Rows the pipeline vouches for as those of a recent section are not
  // read again; the pipeline is left past its last record all the same, as
  // reading them leaves it.
  const bool vouched = vouchedMemo() != memos_.end();
  if (vouched) {
    while (!p->eof()) p->next();
  } else {
    readRows();
  }
  bulk.reset();

  if (parent.pageOpen) closePage(parent);
  const int index = ++sections_;
  if (vouched) {
    // Closing the page may have forgotten the memo: then the rows are read
    // after all.
    if (const Memos::iterator it = vouchedMemo(); it != memos_.end()) {
      repeatSection(it, index);
      return true;
    }
    bulk.emplace(p);
    p->first();
    readRows();
    bulk.reset();
  }
  if (repeatable) {
    auto [from, to] = memoIndex_.equal_range(hash);
    for (auto found = from; found != to; ++found) {
      const Memos::iterator it = found->second;
      if (!sameSection(*it) || it->rows != count || it->values != values) continue;
      if (token) setMemoToken(it, token);
      repeatSection(it, index);
      return true;
    }
  }

  auto rows = std::make_unique<MemoryPipeline>(names);
  rows->setName(p->name());
  rows->reserve(count);
  for (int r = 0; r < count; ++r)
    rows->addRow(std::vector<platform::Value>(values.begin() + r * fields, values.begin() + (r + 1) * fields));
  if (repeatable) {
    SectionMemo m;
    m.sub = &sub;
    m.definition = std::move(definition);
    m.names = names;
    m.values = values;
    m.rows = count;
    m.outside = std::move(outside);
    m.hash = hash;
    m.bytes = sizeof(SectionMemo) + valuesBytes(m.values) + valuesBytes(m.outside) + m.definition.size();
    forgetMemos(m.bytes);
    memoBytes_ += m.bytes;
    memos_.push_front(std::move(m));
    memoIndex_.emplace(hash, memos_.begin());
    if (token) setMemoToken(memos_.begin(), token);
    recording_ = memos_.begin();
    isRecording_ = true;
  }
  auto run = makeRun(child, true);
  run->sectionIndex = index;
  run->ownPipeline = p;
  run->rows = std::move(rows);
  run->pipeline = run->rows.get();
  run->memo = repeatable;
  attachRows(*run);
  runs_.push_back(std::move(run));
  return true;
}

// Forgets the least recently printed sections (never the one being
// recorded) until `keepingBytes` more fit in the budget.
void Generator::forgetMemos(std::size_t keepingBytes) {
  const std::size_t budget = countOnly_ ? kCountMemoBytes : kMemoBytes;
  while (memoBytes_ + keepingBytes > budget && !memos_.empty()) {
    auto oldest = std::prev(memos_.end());
    if (isRecording_ && oldest == recording_) {
      if (memos_.size() == 1) break;
      oldest = std::prev(oldest);
    }
    forgetMemo(oldest);
  }
}

void Generator::forgetMemo(Memos::iterator memo) {
  auto [from, to] = memoIndex_.equal_range(memo->hash);
  for (auto it = from; it != to; ++it)
    if (it->second == memo) {
      memoIndex_.erase(it);
      break;
    }
  if (memo->tokenKey) memoByToken_.erase(memo->tokenKey);
  memoBytes_ -= memo->bytes;
  memos_.erase(memo);
}

// The memo last given this token, or memos_.end(). A token's address alone
// could be a later token's: the memo's own must be the same one, alive.
Generator::Memos::iterator Generator::memoOfToken(const std::shared_ptr<const void>& token) {
  auto found = memoByToken_.find(token.get());
  if (found == memoByToken_.end()) return memos_.end();
  const Memos::iterator memo = found->second;
  const std::weak_ptr<const void>& own = memo->token;
  if (!own.expired() && !own.owner_before(token) && !token.owner_before(own)) return memo;
  memoByToken_.erase(found);
  memo->token.reset();
  memo->tokenKey = nullptr;
  return memos_.end();
}

void Generator::setMemoToken(Memos::iterator memo, const std::shared_ptr<const void>& token) {
  if (memo->tokenKey) memoByToken_.erase(memo->tokenKey);
  // Another memo given the same token earlier (rows equal to both) gives
  // it up.
  if (auto other = memoByToken_.find(token.get()); other != memoByToken_.end()) {
    other->second->token.reset();
    other->second->tokenKey = nullptr;
    memoByToken_.erase(other);
  }
  memo->token = token;
  memo->tokenKey = token.get();
  memoByToken_[token.get()] = memo;
}

// The section's pages again, under the index of this printing.
void Generator::repeatSection(Memos::iterator memo, int index) {
  memos_.splice(memos_.begin(), memos_, memo);
  for (const auto& page : memo->pages) ready_.push_back({page, index});
}

// Keeps a copy of the closing page of a section being recorded, with a
// drawing number that its repeats share; a section too long to keep is not
// recorded.
void Generator::recordPage(Run& r) {
  SectionMemo& m = *recording_;
  const std::size_t bytes = pageBytes(r.page);
  if (m.pages.size() >= kMemoPages || m.bytes + bytes > kMemoBytes / 4) {
    r.memo = false;
    isRecording_ = false;
    forgetMemo(recording_);
    return;
  }
  forgetMemos(bytes);
  r.page.drawing = ++drawings_;
  m.pages.push_back(std::make_shared<Page>(r.page));
  m.bytes += bytes;
  memoBytes_ += bytes;
}

void Generator::placeBand(Run& r, Band& band) {
  if (band.beforePrint) band.beforePrint(band);
  if (!band.visible()) return;
  ensurePage(r);
  r.column = 0;
  Micro h = bandHeight(&band);
  if (r.y + h > r.bodyBottom && r.y > r.bodyTop) {
    closePage(r);
    openPage(r);
  }
  render(r, band, r.marginL, r.y);
  r.y += h;
}

void Generator::placeDetail(Run& r) {
  Band* d = r.detail;
  if (!d) return;
  if (d->beforePrint) d->beforePrint(*d);
  if (!d->visible()) return;
  ensurePage(r);
  Micro h = bandHeight(d);
  const Columns& cols = r.columns;
  if (r.column == 0) {
    if (r.y + h > r.bodyBottom && r.y > r.bodyTop) {
      closePage(r);
      openPage(r);
    }
    r.lineTop = r.y;
    r.y += h;
  }
  Micro x = r.marginL;
  if (cols.count > 1) {
    x = r.column < static_cast<int>(cols.leftsMm.size()) ? fromMm(cols.leftsMm[r.column])
                                                         : r.marginL + r.column * fromMm(cols.widthMm);
  }
  render(r, *d, x, r.lineTop);
  r.column = (r.column + 1) % cols.count;
}

void Generator::render(Run& r, const Band& band, Micro x, Micro y) {
  if (countOnly_) return;
  Context context(r, printTime_);
  renderer_.render(band, r.page, x, y, context);
}

void Generator::ensurePage(Run& r) {
  if (!r.pageOpen) openPage(r);
}

void Generator::openPage(Run& r) {
  r.page.clear();
  r.page.width = r.pageW;
  r.page.height = r.pageH;
  r.pageNo += 1;
  r.page.pageNumber = r.pageNo;
  r.page.section = r.sectionIndex;
  r.pageOpen = true;
  r.column = 0;
  r.y = r.marginT;
  r.footerTop = r.pageH - r.marginB - bandHeight(r.pageFooter);
  r.bodyBottom = r.footerTop - bandHeight(r.columnFooter);
  auto top = [&](Band* b) {
    if (!b) return;
    if (b->beforePrint) b->beforePrint(*b);
    if (!b->visible()) return;
    render(r, *b, r.marginL, r.y);
    r.y += bandHeight(b);
  };
  top(r.pageHeader);
  if (r.pageNo == 1) top(r.title);
  top(r.columnHeader);
  for (std::size_t g = 0; g < r.groups.size(); ++g)
    if (r.groupState[g].active && r.groupState[g].headerPrinted && r.groups[g]->reprintHeader())
      top(&r.groups[g]->header());
  r.bodyTop = r.y;
}

void Generator::closePage(Run& r) {
  if (r.columnFooter) {
    if (r.columnFooter->beforePrint) r.columnFooter->beforePrint(*r.columnFooter);
    if (r.columnFooter->visible()) render(r, *r.columnFooter, r.marginL, r.bodyBottom);
  }
  if (r.pageFooter) {
    if (r.pageFooter->beforePrint) r.pageFooter->beforePrint(*r.pageFooter);
    if (r.pageFooter->visible()) render(r, *r.pageFooter, r.marginL, r.footerTop);
  }
  if (r.memo) recordPage(r);
  const int section = r.page.section;
  ready_.push_back({std::make_shared<Page>(std::move(r.page)), section});
  r.page = Page();
  r.pageOpen = false;
}

}  // namespace report
