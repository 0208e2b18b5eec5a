/*
 * Checks run-time class information on three small classes: the kind test along the base chain,
 * creation by name, and registration. The name lookup works from a table that
 * RegisterRuntimeClasses fills, so a class can be found by name only after it was passed there.
 * That table outlives a single test, which makes the order of the tests matter.
 */
#include "platform/base/cobject.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/test/runtime_classes.h"

namespace {

// DECLARE_DYNAMIC gives the class a run-time description but no creator, so it can be looked up by
// name and still not be created by name.
class CVehicle : public CObject {
  DECLARE_DYNAMIC(CVehicle)
};
IMPLEMENT_DYNAMIC(CVehicle, CObject)

class CTruck : public CVehicle {
  DECLARE_DYNCREATE(CTruck)
};
IMPLEMENT_DYNCREATE(CTruck, CVehicle)

class CBicycle : public CObject {
  DECLARE_DYNCREATE(CBicycle)
};
IMPLEMENT_DYNCREATE(CBicycle, CObject)

TEST(RuntimeClass, KindFollowsTheBaseChain) {
  CTruck truck;
  EXPECT_EQ(truck.GetRuntimeClass(), RUNTIME_CLASS(CTruck));
  EXPECT_TRUE(truck.IsKindOf(RUNTIME_CLASS(CTruck)));
  EXPECT_TRUE(truck.IsKindOf(RUNTIME_CLASS(CVehicle)));
  EXPECT_TRUE(truck.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(truck.IsKindOf(RUNTIME_CLASS(CBicycle)));
  EXPECT_STREQ(RUNTIME_CLASS(CTruck)->m_lpszClassName, "CTruck");
  EXPECT_FALSE(truck.IsSerializable());
}

TEST(RuntimeClass, CreationByNameNeedsRegistration) {
  // Holds only while nothing in the process has registered CBicycle, so this test has to run
  // before the ones below that register it.
  EXPECT_EQ(CRuntimeClass::FromName("CBicycle"), nullptr);
  RegisterRuntimeClasses({RUNTIME_CLASS(CBicycle), RUNTIME_CLASS(CTruck), RUNTIME_CLASS(CVehicle)});
  RegisterRuntimeClasses({RUNTIME_CLASS(CBicycle)});  // a second call changes nothing
  EXPECT_EQ(CRuntimeClass::FromName("CBicycle"), RUNTIME_CLASS(CBicycle));
  EXPECT_EQ(CRuntimeClass::FromName("cbicycle"), nullptr);

  CObject* made = CRuntimeClass::CreateObject("CTruck");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CTruck));
  delete made;
  EXPECT_EQ(CRuntimeClass::CreateObject("CVehicle"), nullptr);  // no creator
  EXPECT_EQ(CRuntimeClass::CreateObject("CNothing"), nullptr);
}

TEST(RuntimeClass, ANameTakenByAnotherClassIsRefused) {
  // Shares its name with the real CBicycle but is a different object. The refusal must also leave
  // the first entry in place, which the last check confirms.
  static const CRuntimeClass impostor = {"CBicycle", 8, 1, nullptr, RUNTIME_CLASS(CObject)};
  RegisterRuntimeClasses({RUNTIME_CLASS(CBicycle)});
  EXPECT_THROW(RegisterRuntimeClasses({&impostor}), std::logic_error);
  EXPECT_EQ(CRuntimeClass::FromName("CBicycle"), RUNTIME_CLASS(CBicycle));
}

TEST(RuntimeClass, ResolveCheckNamesWhatIsMissing) {
  RegisterRuntimeClasses({RUNTIME_CLASS(CBicycle)});
  auto result = hmi::test::ClassesResolve({"CUnheardOf"});
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("CUnheardOf"), std::string::npos);
  EXPECT_FALSE(hmi::test::ClassesResolve({"CBicycle"}));  // registered but not serializable
}

}  // namespace
