/*
 * Ties a line edit to one field of a data source's current record. A key press first brings the
 * data set into edit state, typing marks the text as modified, and leaving the control writes it
 * back. Signals from the source go the other way and end in reload, which writing_ holds off
 * during the control's own write.
 */
#include "controls/DataEdit.h"

#include "controls/FieldText.h"
#include "platform_ui/UiServices.h"

namespace controls {
namespace {

// Characters that change the text when applied: printable ones, Backspace
// and the clipboard's paste and cut.
bool changesText(QChar c) {
  return c.unicode() >= 32 || c == QChar(keychar::Backspace) || c == QChar(keychar::CtrlV) ||
         c == QChar(keychar::CtrlX);
}

}  // namespace

DataEdit::DataEdit(QWidget* parent) : EditControl(parent) {
  // setText does not emit textEdited, so loading from the field leaves the mark alone.
  connect(this, &QLineEdit::textEdited, this, [this] { modified_ = true; });
}

void DataEdit::SetDataSource(data::DataSource* source) {
  if (source == source_) return;
  source_ = source;
  bind();
}

void DataEdit::SetDataField(const QString& name) {
  fieldName_ = name;
  reload();
}

// Looked up afresh on each call, so no field pointer outlives a closed or replaced data set.
data::Field* DataEdit::Field() const {
  if (!source_ || fieldName_.isEmpty()) return nullptr;
  data::DataSet* set = source_->dataSet();
  if (!set || !set->active()) return nullptr;
  return set->findField(fieldName_);
}

void DataEdit::bind() {
  for (const auto& link : links_) disconnect(link);
  links_.clear();
  if (source_) {
    links_.push_back(connect(source_, &data::DataSource::dataChanged, this, &DataEdit::reload));
    links_.push_back(connect(source_, &data::DataSource::fieldChanged, this, [this](int index) {
      const data::Field* f = Field();
      if (f && f->index() == index) reload();
    }));
    links_.push_back(connect(source_, &data::DataSource::stateChanged, this, [this] {
      // Entering edit state must not reload: updateRecord may enter it while typed text is still
      // waiting to be written.
      if (source_ && source_->state() != data::DataSetState::Edit) reload();
    }));
    links_.push_back(connect(source_, &QObject::destroyed, this, &DataEdit::reload));
  }
  reload();
}

void DataEdit::reload() {
  if (writing_) return;
  const data::Field* f = Field();
  const QString shown = f ? fieldEditText(*f) : QString();
  modified_ = false;
  if (shown == text()) return;  // keeps the caret and the selection
  // setText drops the selection, so a fully selected text is selected again afterwards.
  const bool allSelected = hasFocus() && hasSelectedText() && selectedText() == text();
  setText(shown);
  if (allSelected) selectAll();
}

bool DataEdit::startEdit() {
  data::Field* f = Field();
  if (!f) return false;
  if (source_->state() == data::DataSetState::Edit) return true;
  try {
    source_->edit();
  } catch (const std::exception& e) {
    platform::showErrorBox(QString::fromUtf8(e.what()));
    return false;
  }
  return source_->state() == data::DataSetState::Edit;
}

// The base class goes first, so an OnKeyPress handler can replace or cancel the key. A null key
// tells the caller to drop the character. The field's check comes before startEdit, so a refused
// character leaves the data set's state alone.
void DataEdit::keyPress(QChar& key) {
  EditControl::keyPress(key);
  if (key.isNull()) return;
  const data::Field* f = Field();
  if (f && key.unicode() >= 32 && !fieldAcceptsCharacter(*f, key)) {
    platform::ui().beep();
    key = QChar();
    return;
  }
  if (changesText(key) && !startEdit()) key = QChar();
}

void DataEdit::updateRecord() {
  if (!modified_) return;
  data::Field* f = Field();
  if (!f) return;
  // Converted before edit(), so a text that fails to convert does not change the data set's state.
  const platform::Value value = fieldValueFromText(*f, text());
  if (source_->state() == data::DataSetState::Browse) source_->edit();
  writing_ = true;
  try {
    f->setValue(value);  // refused unless the data set is in edit state
  } catch (...) {
    // modified_ stays true on failure, so the next exit tries the write again.
    writing_ = false;
    throw;
  }
  writing_ = false;
  // Shows the value as the field now holds it and clears modified_.
  reload();
}

void DataEdit::doExit() {
  try {
    updateRecord();
  } catch (const std::exception& e) {
    keepFocus();
    platform::showErrorBox(QString::fromUtf8(e.what()));
    return;
  }
  EditControl::doExit();
}

}  // namespace controls
