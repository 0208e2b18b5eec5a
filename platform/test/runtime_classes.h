// Checks that the class names a format stores resolve after the owning
// library's registration call, so a class left out of that call fails a test
// instead of a user's file load.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/base/cobject.h"

namespace hmi::test {

// Every name must resolve to a serializable class of that name whose dynamic
// creation yields an object of exactly that class.
inline ::testing::AssertionResult ClassesResolve(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const CRuntimeClass* c = CRuntimeClass::FromName(name);
    if (!c) return ::testing::AssertionFailure() << "class \"" << name << "\" is not registered";
    if (!c->IsSerializable()) return ::testing::AssertionFailure() << "class \"" << name << "\" is not serializable";
    CObject* object = c->CreateObject();
    if (!object) return ::testing::AssertionFailure() << "class \"" << name << "\" cannot be created by name";
    bool exact = object->GetRuntimeClass() == c;
    delete object;
    if (!exact) return ::testing::AssertionFailure() << "creating \"" << name << "\" made an object of another class";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace hmi::test
