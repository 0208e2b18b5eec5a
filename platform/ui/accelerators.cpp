#include "platform/ui/accelerators.h"

#include <map>

#include <QMainWindow>
#include <QShortcut>

#include "platform/ui/cmdui.h"
#include "platform/ui/framewnd.h"

namespace hmi::ui {

namespace {
std::map<UINT, const AccelTable*>& Tables() {
  static std::map<UINT, const AccelTable*> tables;
  return tables;
}
}  // namespace

void RegisterAccelerators(const AccelTable* table) { Tables()[table->id] = table; }

const AccelTable* FindAccelerators(UINT id) {
  auto it = Tables().find(id);
  return it == Tables().end() ? nullptr : it->second;
}

void InstallAccelerators(const AccelTable& table, CFrameWnd& frame) {
  QWidget* window = frame.GetQWidget();
  for (std::size_t i = 0; i < table.count; ++i) {
    UINT id = table.entries[i].id;
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(table.entries[i].keys)), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [&frame, id] {
      CCmdUI state;
      state.m_nID = id;
      state.DoUpdate(&frame, frame.m_bAutoMenuEnable);
      if (state.m_enabled) frame.OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr);
    });
  }
}

}  // namespace hmi::ui
