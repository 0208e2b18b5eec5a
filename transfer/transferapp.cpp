/*
 * Runs the dialog modally inside InitInstance, whose FALSE tells the framework to start no message
 * loop.
 */
#include "transfer/transferapp.h"

#include "transfer/transferdialog.h"

namespace hmi::transfer {

CTransferApp::CTransferApp() : CWinApp("Fernloe") {}

BOOL CTransferApp::InitInstance() {
  CTransferDialog dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}

}  // namespace hmi::transfer
