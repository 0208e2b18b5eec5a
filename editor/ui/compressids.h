// Template and control ids of the Compressing dialog and the confirmation
// dialog, shared by the dialog code and their templates in resources/Kaldor70.
#pragma once

enum CompressIds {
    IDD_COMPRESS = 274,
    IDC_COMPRESS_RUN = 1470,
    IDC_COMPRESS_PROGRESS = 1476,
    IDC_COMPRESS_SOURCE = 1477,
    IDC_COMPRESS_SOURCE_BROWSE = 1478,
    IDC_COMPRESS_TARGET = 1482,
    IDC_COMPRESS_TARGET_BROWSE = 1483,
    IDC_UNCOMPRESS_SOURCE = 1484,
    IDC_UNCOMPRESS_SOURCE_BROWSE = 1485,
    IDC_UNCOMPRESS_RUN = 1486,
    IDC_UNCOMPRESS_TARGET = 1487,
    IDC_UNCOMPRESS_TARGET_BROWSE = 1488,
    IDC_COMPRESS_LIST = 1521,

    IDD_CONFIRM = 279,
    IDC_CONFIRM_YES_TO_ALL = 3,
    IDC_CONFIRM_NO_TO_ALL = 4,
    IDC_CONFIRM_TEXT = 1492,
};
