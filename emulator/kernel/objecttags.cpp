/*
 * Answers a record tag's type and size from the object file format's table of kinds, and stops the
 * kernel when the table lacks the tag.
 */
#include "emulator/kernel/objecttags.h"

#include "emulator/kernel/imageloader.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelservices.h"
#include "formats/objectfile.h"

INT ObjectTagToType(WORD tag, SHORT* type) {
  if (const hmi::objfile::ObjectRecordKind* kind = hmi::objfile::FindObjectRecordKind(tag)) {
    *type = kind->nType;
    return kind->wBodySize;
  }
  RaiseSystemMessage(kBadImageMessage, 0);
  KernelHalted = 1;
  *type = SHORT(tag);
  return 0;
}
