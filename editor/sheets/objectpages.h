// The pages of the object property sheets other than the address page
// (addresspage.h). Each is a property page on its dialog template whose tab
// title comes from the template, except the label page and the trend page,
// which take theirs from the part sheet context when they are constructed.
// The pages edit value members that their opener copies from the object and
// back; a page whose editing is not built yet shows its tab and leaves the
// object's fields as they are.
#pragma once

#include "platform/ui/propertypage.h"

class CSetObjectStyle : public CPropertyPage {
public:
    CSetObjectStyle();
};

class CSetObjectProfile : public CPropertyPage {
public:
    CSetObjectProfile();
};

class CSetObjectSetBit : public CPropertyPage {
public:
    CSetObjectSetBit();
};

class CSetObjectSetWord : public CPropertyPage {
public:
    CSetObjectSetWord();
};

class CSetObjectTrendDisplay : public CPropertyPage {
public:
    CSetObjectTrendDisplay();
};

class CSetObjectRecipe : public CPropertyPage {
public:
    CSetObjectRecipe();
};

class CSetObjectNumeric : public CPropertyPage {
public:
    CSetObjectNumeric();
};

class CSetObjectFunctionKey : public CPropertyPage {
public:
    CSetObjectFunctionKey();
};

class CSetObjectMovingShape : public CPropertyPage {
public:
    CSetObjectMovingShape();
};

class CSetObjectEventDisplay : public CPropertyPage {
public:
    CSetObjectEventDisplay();
};

class CSetObjectTrend : public CPropertyPage {
public:
    CSetObjectTrend();
};

class CSetObjectBitmap : public CPropertyPage {
public:
    CSetObjectBitmap();
};

class CSetObjectShape : public CPropertyPage {
public:
    CSetObjectShape();
};

class CSetObjectText : public CPropertyPage {
public:
    CSetObjectText();
};

class CSetObjectBarGraph : public CPropertyPage {
public:
    CSetObjectBarGraph();
};

class CSetObjectMeterDisplay : public CPropertyPage {
public:
    CSetObjectMeterDisplay();
};
