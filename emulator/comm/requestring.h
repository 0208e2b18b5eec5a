// A fixed ring of request records with a head index and a count; records are
// copied in and out by value.
#pragma once

#include "emulator/kernel/plcrequest.h"

template <int N>
class RequestRing {
 public:
  static constexpr int kCapacity = N;

  int Count() const { return m_nCount; }
  bool Full() const { return m_nCount >= N; }
  void Clear() { m_nHead = m_nCount = 0; }
  int Head() const { return m_nHead; }

  // The caller checks Full first.
  void PushBack(const PlcRequest& request) {
    m_aItems[(m_nHead + m_nCount) % N] = request;
    ++m_nCount;
  }
  void PushFront(const PlcRequest& request) {
    m_nHead = (m_nHead + N - 1) % N;
    m_aItems[m_nHead] = request;
    ++m_nCount;
  }
  // The caller checks Count first.
  PlcRequest PopFront() {
    PlcRequest request = m_aItems[m_nHead];
    m_nHead = (m_nHead + 1) % N;
    --m_nCount;
    return request;
  }
  // The i-th queued record from the head.
  const PlcRequest& At(int i) const { return m_aItems[(m_nHead + i) % N]; }

  // Keeps, in order, the records that pass; they are packed from the head on.
  template <typename Keep>
  void Filter(Keep keep) {
    int kept = 0;
    for (int i = 0; i < m_nCount; ++i) {
      const PlcRequest request = At(i);
      if (keep(request)) m_aItems[(m_nHead + kept++) % N] = request;
    }
    m_nCount = kept;
  }

 private:
  PlcRequest m_aItems[N];
  int m_nHead = 0;
  int m_nCount = 0;
};
