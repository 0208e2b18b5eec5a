// An array of N values that most objects leave at one fill value: it holds
// them (one block of N) only from the first write on, and reads the fill
// value until then. Indexing for writing, iterating without const and the
// array assignments hold; `Set` holds only for a value other than the fill.
// Copies are deep. Used for the part fields only some part types use, so a
// project of many objects does not carry them in every part.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

template <class T, std::size_t N, int FillValue = 0>
class SparseArray {
    static_assert(std::is_arithmetic_v<T> || FillValue == 0, "only numbers take a fill value other than T{}");

public:
    using Values = std::array<T, N>;
    using value_type = T;

    SparseArray() = default;
    SparseArray(const SparseArray& other) : m_values(other.m_values ? std::make_unique<Values>(*other.m_values) : nullptr) {}
    SparseArray(SparseArray&&) noexcept = default;
    SparseArray& operator=(const SparseArray& other) {
        if (this != &other) m_values = other.m_values ? std::make_unique<Values>(*other.m_values) : nullptr;
        return *this;
    }
    SparseArray& operator=(SparseArray&&) noexcept = default;
    SparseArray& operator=(const std::array<T, N>& values) {
        Hold() = values;
        return *this;
    }
    // As an array assigned from a shorter list: the values, then T{}.
    SparseArray& operator=(std::initializer_list<T> values) {
        Values& held = Hold();
        for (std::size_t i = 0; i < N; ++i) held[i] = i < values.size() ? values.begin()[i] : T{};
        return *this;
    }

    const T& operator[](std::size_t i) const {
        assert(i < N);
        return Read()[i];
    }
    T& operator[](std::size_t i) {
        assert(i < N);
        return Hold()[i];
    }
    const T& at(std::size_t i) const { return Read().at(i); }
    T& at(std::size_t i) { return Hold().at(i); }
    const T* data() const { return Read().data(); }
    T* data() { return Hold().data(); }
    operator const Values&() const { return Read(); }
    // Writes value i, holding the values only for one other than the fill.
    void Set(std::size_t i, T value) {
        assert(i < N);
        if (!m_values && value == Blank()[i]) return;
        Hold()[i] = std::move(value);
    }
    // Every value; the fill value lets the held block go.
    void fill(const T& value) {
        if (value == Blank()[0]) m_values.reset();
        else Hold().fill(value);
    }
    bool IsHeld() const { return m_values != nullptr; }
    static constexpr std::size_t size() { return N; }

    typename Values::const_iterator begin() const { return Read().begin(); }
    typename Values::const_iterator end() const { return Read().end(); }
    typename Values::iterator begin() { return Hold().begin(); }
    typename Values::iterator end() { return Hold().end(); }

    friend bool operator==(const SparseArray& a, const SparseArray& b) { return a.Read() == b.Read(); }
    friend bool operator==(const SparseArray& a, const Values& b) { return a.Read() == b; }

private:
    static const Values& Blank() {
        static const Values blank = [] {
            Values v{};
            if constexpr (std::is_arithmetic_v<T>) v.fill(T(FillValue));
            return v;
        }();
        return blank;
    }
    const Values& Read() const { return m_values ? *m_values : Blank(); }
    Values& Hold() {
        if (!m_values) m_values = std::make_unique<Values>(Blank());
        return *m_values;
    }

    std::unique_ptr<Values> m_values;
};
