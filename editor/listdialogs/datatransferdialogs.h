// The data transfer list ("Data Transfer Object") and the dialog of one
// entry: a source and a destination address of the address mode's kind (bit
// or word devices and tags), the number of words or bits, and the interval
// in tenths of a second. In Bit mode the destination is the device with
// code 0.
#pragma once

#include "editor/listdialogs/listaddress.h"
#include "editor/listdialogs/listobjectdialog.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/ui/dialog.h"

namespace hmi {

class CDataTransferItemDialog : public CDialog {
public:
    static constexpr int kMaxWords = 16;
    static constexpr int kIntervals = 256;
    static constexpr int kDefaultInterval = 10;

    CDataTransferItemDialog();

    WORD m_plcType = 0;
    SHORT m_auxType = -1;
    CString m_description;
    AddressValues m_source;
    AddressValues m_destination;
    int m_words = 1;
    int m_mode = 0;  // 0 bit, 1 word
    int m_interval = 30;
    int m_bits = 0;

    void OnSourceDevice() { m_sourceBlock.OnDevice(Kind()); }
    void OnDestinationDevice();
    void OnMode();
    void OnWords();
    void OnInterval();
    void OnSourceAux() { m_sourceBlock.OnAux(Kind()); }
    void OnDestinationAux() { m_destinationBlock.OnAux(Kind()); }
    void OnSourceTag() { m_sourceBlock.OnTag(Kind()); }
    void OnDestinationTag() { m_destinationBlock.OnTag(Kind()); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    BYTE Kind() const { return BYTE(m_mode); }
    // Both blocks for the mode's kind; each shows its "Tag" box only when
    // the project has tags of the kind.
    void FillDeviceLists();
    void UpdateModeControls();

    CListAddress m_sourceBlock;
    CListAddress m_destinationBlock;

    DECLARE_MESSAGE_MAP()
};

class CDataTransferDialog : public CListObjectDialog {
public:
    CDataTransferDialog();

    // An interval in tenths of a second as the list shows it ("3.0s").
    static CString IntervalText(int tenths);

protected:
    CString FormatEntry(CPartObject& part) override;
    bool EditEntry(CPartObject& part, bool add) override;
};

}  // namespace hmi
