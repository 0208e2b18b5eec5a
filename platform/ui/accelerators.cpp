#include "platform/ui/accelerators.h"

#include <QMainWindow>
#include <QShortcut>

#include "platform/base/resourceregistry.h"
#include "platform/ui/cmdui.h"
#include "platform/ui/framewnd.h"

namespace hmi::ui {

void RegisterAccelerators(const AccelTable* table) { ResourceRegistry<AccelTable>::Add(table); }

const AccelTable* FindAccelerators(UINT id) {
  return ResourceRegistry<AccelTable>::Find(id);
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
