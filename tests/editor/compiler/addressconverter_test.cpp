#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/compiler/addressconverter.h"
#include "editor/compiler/compilelog.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/objecttypes.h"
#include "editor/model/objectservices.h"
#include "editor/model/tagobject.h"
#include "tests/editor/compiler/compilertestsupport.h"

namespace {

// Accepts decimal texts of the device codes below 10, with the slot in the
// address's top byte so the test sees which PLC type was asked.
class FakeCodec : public CAddressCodec {
public:
    int CheckAddress(BYTE, BYTE& bit, DWORD& value, const CString& text, WORD p, WORD code, BYTE aux) const override {
        if (code >= 10) return -32;
        const std::string s = text.str();
        if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return -33;
        value = DWORD(std::stoul(s)) | (DWORD(p) << 24) | (aux ? 0x80000000u : 0);
        bit = BYTE(code);
        return 1;
    }
    int FormatAddress(BYTE, DWORD, CString&, WORD, WORD, int) const override { return 1; }
};

class AddressConverterTest : public ::testing::Test {
protected:
    AddressConverterTest() : converter(tags, &codec, 2, 5, log) {
        tags.AddTail(new CTagObject("Motor", CTagObject::kWordMode, 3, "40"));
        part.reset(compilertest::MakePart(hmi::kBitLamp, CRect(0, 0, 10, 10)));
        part->m_objectId = 7;
        log.SetCurrentWindow(12);
    }
    ~AddressConverterTest() override {
        while (!tags.IsEmpty()) delete tags.RemoveHead();
    }

    CObList tags;
    FakeCodec codec;
    CCompileLog log;
    CAddressConverter converter;
    std::unique_ptr<CPartObject> part;
    BYTE detail = 0xEE;
    DWORD address = 0;
    BYTE device = 1;
};

TEST_F(AddressConverterTest, TextsAndTags) {
    converter.Convert(*part, detail, address, "123", device, "", 0, 0);
    EXPECT_EQ(address, 0x0200007Bu);
    EXPECT_EQ(detail, 1);
    // A tag gives its device and address text; the name must match exactly.
    converter.Convert(*part, detail, address, "123", device, "Motor", 1, 0);
    EXPECT_EQ(device, 3);
    EXPECT_EQ(address, 0x02000028u);
    EXPECT_FALSE(converter.AuxiliaryUsed());
    // The auxiliary link checks against the auxiliary type and is remembered.
    converter.Convert(*part, detail, address, "9", device, "", 0, 1);
    EXPECT_EQ(address, 0x85000009u);
    EXPECT_TRUE(converter.AuxiliaryUsed());
    EXPECT_EQ(log.GetErrorCount(), 0);
}

TEST_F(AddressConverterTest, RefusalsAreListedWithTheirPlace) {
    converter.Convert(*part, detail, address, "12", device, "motor", 1, 0);
    converter.Convert(*part, detail, address, "x1", device, "", 0, 0);
    ASSERT_EQ(log.GetErrorCount(), 2);
    EXPECT_EQ(log.GetErrors()[0], "A tag (motor) not defined Window 12 : Part<BL_7>");
    EXPECT_EQ(log.GetErrors()[1], CMessageBuilder().BuildMessage(-33, " Window 12 : Part<BL_7>"));
    // In window 0 the alarm scan and PLC control lists name their items.
    log.SetCurrentWindow(0);
    part->m_type = hmi::kPlcControl;
    EXPECT_EQ(log.PlaceOf(*part), " PLC Control  : Item - 7");
    part->m_type = hmi::kBitLamp;
    EXPECT_EQ(log.PlaceOf(*part), "");
}

}  // namespace
