/*
 * Defines the two profiles and the pointer through which Build hands out the selected one.
 */
#include "editor/model/buildprofile.h"

namespace hmi {

// Values are matched by position, so reordering bools in a header struct silently changes their
// meaning here.
const BuildProfile kKaldor70Profile = {
    "Kaldor70",
    {"Arvelon Labs., Inc. Kaldor 70", "REVizududu271.dll", "Kaldor70", true, false, false},
    {10, true, 0, true, true, false, false},
    {200, true, true, true, true, true, 10, false},
    {10, true, true, true, true, true},
    {10},
};

const BuildProfile kKaldorProfile = {
    "Kaldor",
    {"Local AppWizard-Generated Applications", "ZUVazazavi.dll", "Kaldor", false, true, true},
    {35, false, 35, false, false, true, true},
    {100, false, false, false, false, false, 35, true},
    {35, false, false, false, false, false},
    {35},
};

namespace {
const BuildProfile* g_build = &kKaldor70Profile;
}  // namespace

const BuildProfile& Build() { return *g_build; }

// Keeps only the address, so the profile must outlive every later Build call.
void SelectBuild(const BuildProfile& profile) { g_build = &profile; }

// Version 10 yields true under kKaldor70Profile but false under kKaldorProfile, where tenIsCurrent
// is false.
bool IsCurrentFormat(long version) { return g_build->project.tenIsCurrent && version == 10; }

}  // namespace hmi
