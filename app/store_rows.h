#pragma once

#include <cstddef>
#include <vector>

// A list that mirrors a store of the model, kept in step by difference: it
// holds a copy of the elements it shows and, given the store anew, passes on
// only the rows that changed, so an edit costs what it changed and not the
// store's size. `Rows` is told, by position in the store:
//   insert(at, elements, count)  `count` rows showing `elements` now stand at
//                                `at`, before what stood there;
//   remove(at, count)            the rows [at, at + count) went;
//   change(at, element)          the row at `at` shows `element` now.
// `same(a, b)` says whether two elements show the same row.
template<typename T>
class StoreRows
{
public:
    using Same = bool (*)(const T &, const T &);
    explicit StoreRows(Same same) : same(same) {}

    template<typename Rows>
    void follow(const std::vector<T> &store, Rows &rows)
    {
        const std::size_t n = shown.size(), m = store.size();
        std::size_t prefix = 0;
        while (prefix < n && prefix < m && same(shown[prefix], store[prefix]))
            ++prefix;
        std::size_t suffix = 0;
        while (suffix < n - prefix && suffix < m - prefix
               && same(shown[n - 1 - suffix], store[m - 1 - suffix]))
            ++suffix;
        const std::size_t old_count = n - prefix - suffix, new_count = m - prefix - suffix;
        if (old_count == new_count)
            changeInPlace(store, prefix, old_count, rows);
        else if (!(new_count < old_count ? removeUnmatched(store, prefix, old_count, new_count, rows)
                                         : insertUnmatched(store, prefix, old_count, new_count, rows)))
            replaceMiddle(store, prefix, old_count, new_count, rows);
    }

private:
    template<typename Rows>
    void changeInPlace(const std::vector<T> &store, std::size_t begin, std::size_t count,
                       Rows &rows)
    {
        for (std::size_t at = begin; at < begin + count; ++at)
            if (!same(shown[at], store[at])) {
                shown[at] = store[at];
                rows.change(at, store[at]);
            }
    }

    // When the store is the rows shown with some taken out; runs of them go
    // from the last, so that the positions before stay as they were.
    template<typename Rows>
    bool removeUnmatched(const std::vector<T> &store, std::size_t begin, std::size_t old_count,
                         std::size_t new_count, Rows &rows)
    {
        std::vector<std::size_t> gone;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < old_count; ++i) {
            if (kept < new_count && same(shown[begin + i], store[begin + kept]))
                ++kept;
            else
                gone.push_back(begin + i);
        }
        if (kept != new_count)
            return false;
        for (std::size_t end = gone.size(); end > 0;) {
            std::size_t first = end - 1;
            while (first > 0 && gone[first - 1] + 1 == gone[first])
                --first;
            removeRun(gone[first], end - first, rows);
            end = first;
        }
        return true;
    }

    // When the store is the rows shown with some put in; runs of them come
    // in order, each where it stands in the store.
    template<typename Rows>
    bool insertUnmatched(const std::vector<T> &store, std::size_t begin, std::size_t old_count,
                         std::size_t new_count, Rows &rows)
    {
        std::vector<std::size_t> added;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < new_count; ++i) {
            if (kept < old_count && same(store[begin + i], shown[begin + kept]))
                ++kept;
            else
                added.push_back(begin + i);
        }
        if (kept != old_count)
            return false;
        for (std::size_t first = 0; first < added.size();) {
            std::size_t end = first + 1;
            while (end < added.size() && added[end - 1] + 1 == added[end])
                ++end;
            insertRun(store, added[first], end - first, rows);
            first = end;
        }
        return true;
    }

    template<typename Rows>
    void replaceMiddle(const std::vector<T> &store, std::size_t begin, std::size_t old_count,
                       std::size_t new_count, Rows &rows)
    {
        if (old_count > 0)
            removeRun(begin, old_count, rows);
        if (new_count > 0)
            insertRun(store, begin, new_count, rows);
    }

    template<typename Rows>
    void removeRun(std::size_t at, std::size_t count, Rows &rows)
    {
        const auto from = shown.begin() + std::ptrdiff_t(at);
        shown.erase(from, from + std::ptrdiff_t(count));
        rows.remove(at, count);
    }

    // The store's [at, at + count), put in at `at`.
    template<typename Rows>
    void insertRun(const std::vector<T> &store, std::size_t at, std::size_t count, Rows &rows)
    {
        const auto from = store.begin() + std::ptrdiff_t(at);
        shown.insert(shown.begin() + std::ptrdiff_t(at), from, from + std::ptrdiff_t(count));
        rows.insert(at, store.data() + at, count);
    }

    Same same;
    std::vector<T> shown;
};
