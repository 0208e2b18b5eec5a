#include "editor/model/modelclasses.h"

#include "editor/model/baseobject.h"
#include "editor/model/dib.h"
#include "editor/model/drawobject.h"
#include "editor/model/labelobject.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "editor/model/tagobject.h"

// Hands the runtime class of each listed model class to RegisterRuntimeClasses in a single call;
// RUNTIME_CLASS needs the class's full declaration, hence the headers above.
void RegisterModelClasses() {
    RegisterRuntimeClasses({RUNTIME_CLASS(CBaseObject), RUNTIME_CLASS(CDrawObject), RUNTIME_CLASS(CPartObject),
                            RUNTIME_CLASS(CPointObject), RUNTIME_CLASS(CLabelObject), RUNTIME_CLASS(CTagObject),
                            RUNTIME_CLASS(CDIB)});
}
