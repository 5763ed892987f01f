#pragma once
// A data-aware edit: shows one field of a data set, reached through a data
// source and named by DataField, at the data set's current record.
//
// Typing a character that changes the text first puts the data set into edit
// state (a character the field cannot hold is refused with a beep; while no
// field is bound, or the data set cannot be edited, typing does nothing).
// Leaving the control writes the typed text into the field and raises OnExit;
// when the field refuses the text, the error box shows why, all text is
// selected and the focus stays, without OnExit. The text is reloaded from the
// field whenever the data set opens, closes, moves, leaves edit state, or the
// field is written by someone else.
#include <QPointer>
#include <QString>
#include <vector>

#include "controls/EditControl.h"
#include "data_access/DataSet.h"

namespace controls {

class DataEdit : public EditControl {
  Q_OBJECT
 public:
  explicit DataEdit(QWidget* parent = nullptr);

  data::DataSource* DataSource() const { return source_; }
  void SetDataSource(data::DataSource* source);
  const QString& DataField() const { return fieldName_; }
  void SetDataField(const QString& name);

  // The bound field of the open data set; nullptr when there is none.
  data::Field* Field() const;
  // The text was typed since it was last loaded from the field.
  bool modified() const { return modified_; }

 protected:
  void keyPress(QChar& key) override;
  void doExit() override;

 private:
  void bind();
  void reload();
  // Puts the data set into edit state; false when that is not possible.
  bool startEdit();
  // Writes the typed text into the field. Throws when the field refuses it.
  void updateRecord();

  QPointer<data::DataSource> source_;
  QString fieldName_;
  bool modified_ = false;
  bool writing_ = false;
  std::vector<QMetaObject::Connection> links_;
};

}  // namespace controls
