// Runs the kernel on an image built with the test object-file builder, with
// the real screen manager and object tables installed and the recording shell
// and link. Objects of the touchable type 8 ("SB") are stand-ins: their
// handler fills their rectangle with the colour of image byte 14 on every
// draw event and records each event it gets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/kernelhost.h"
#include "platform/base/types.h"
#include "platform/test/test_env.h"
#include "tests/emulator/kernel/kernelsession.h"
#include "tests/support/objectfilebuilder.h"

// One event an object got: {window, index, event}.
struct ObjectCall {
  INT nWindow;
  INT nIndex;
  INT nEvent;
  bool operator==(const ObjectCall&) const = default;
};

class WindowFixture : public ::testing::Test {
 public:
  static std::vector<ObjectCall> calls;
  static std::vector<std::pair<INT, INT>> raised;

 protected:
  void SetUp() override;
  void TearDown() override;

  // A 320 x 240 panel (model 3) whose base window is 10.
  static ObjectFileBuilder Project();
  // The attribute record: position, frame style and colour, background,
  // pattern and pattern colour, style bits.
  static std::vector<BYTE> Attributes(INT x, INT y, BYTE frameStyle, BYTE frameColour, BYTE back,
                                      BYTE pattern = 0, BYTE patternColour = 0, BYTE style = 0);
  // A stand-in object over (l, t, r, b) drawn in `colour`.
  static std::vector<BYTE> StandIn(WORD l, WORD t, WORD r, WORD b, BYTE colour);

  // Writes the image, runs KernelInit and KernelStart.
  void Start(const ObjectFileBuilder& builder);
  // Only KernelInit and the image parse: tables ready, no window open.
  void Load(const ObjectFileBuilder& builder);
  // The open sequence of a popup with `parent`, in a popup pool slot.
  bool OpenPopup(INT n, INT parent, INT kind = 2);

  static BYTE Screen(INT x, INT y);
  static BYTE WindowPixel(INT n, INT x, INT y);
  // The open windows from the top.
  static std::vector<INT> OpenList();

  FakeKernelHost host;
  FakeKernelLink link;

 private:
  hmi::test::ScopedWorkDir m_workDir;
};
