/*
 * Finds key tables by id and turns each entry into a Qt shortcut on the frame's widget. When a
 * shortcut fires, a new CCmdUI asks the frame for the command's state at that moment, and the
 * command runs through OnCmdMsg only if it is still enabled. Shortcuts without Ctrl, Alt or Meta
 * also switch on and off as the application's focus moves.
 */
#include "platform/ui/accelerators.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

#include "platform/base/resourcelibrary.h"
#include "platform/base/resourceregistry.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/framewnd.h"

namespace hmi::ui {

void RegisterAccelerators(const AccelTable* table) { ResourceRegistry<AccelTable>::Add(table); }

const AccelTable* FindAccelerators(UINT id) {
  // The resource library is asked first, so a table there takes precedence over a registered one
  // with the same id.
  if (const void* table = FindInResourceLibrary(ResourceKind::Accelerators, id))
    return static_cast<const AccelTable*>(table);
  return ResourceRegistry<AccelTable>::Find(id);
}

namespace {

// A control that moves, edits or chooses with plain keys (arrows, Del) itself.
bool UsesPlainKeys(const QWidget* widget) {
  return qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

bool IsPlainKey(const QKeySequence& keys) {
  if (keys.isEmpty()) return false;
  // Only the first key of a sequence counts, and Shift is ignored: Del and Shift+Del are plain,
  // Ctrl+Del is not.
  return (keys[0].keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

}  // namespace

void InstallAccelerators(const AccelTable& table, CFrameWnd& frame) {
  QWidget* window = frame.GetQWidget();
  for (std::size_t i = 0; i < table.count; ++i) {
    UINT id = table.entries[i].id;
    const QKeySequence keys(QString::fromLatin1(table.entries[i].keys));
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    // A key without Ctrl or Alt stays with the control that has the focus
    // when that control uses such keys itself (a list, a selector, a field).
    if (IsPlainKey(keys)) {
      // focusChanged reports later moves only, so the current focus has to set the starting state.
      shortcut->setEnabled(!UsesPlainKeys(QApplication::focusWidget()));
      QObject::connect(qApp, &QApplication::focusChanged, shortcut,
                       [shortcut](QWidget*, QWidget* now) { shortcut->setEnabled(!UsesPlainKeys(now)); });
    }
    QObject::connect(shortcut, &QShortcut::activated, window, [&frame, id] {
      CCmdUI state;
      state.m_nID = id;
      state.DoUpdate(&frame, frame.m_bAutoMenuEnable);
      // pExtra must be null here: a command sent with it set only asks whether a handler exists.
      if (state.m_enabled) frame.OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr);
    });
  }
}

}  // namespace hmi::ui
