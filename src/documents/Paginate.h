#pragma once
#include <functional>

// The page breaks of a flow of slices, greedy by groups: a slice kept with the one before it
// joins its group; a group that does not fit where the page stands starts a new page; a group
// taller than a page breaks where it must. `fits(from, to)` says whether slices [from, to) fit
// from where the page stands, `place(i)` puts slice i there, `newPage()` starts a page,
// `pageEmpty()` says whether nothing stands on the page yet.
struct PageFlow {
    std::function<bool(int)> keepWithPrevious;
    std::function<bool()> pageEmpty;
    std::function<bool(int from, int to)> fits;
    std::function<void(int)> place;
    std::function<void()> newPage;
};

inline void Paginate(int count, const PageFlow& f) {
    for (int a = 0; a < count;) {
        int b = a + 1;
        while (b < count && f.keepWithPrevious(b)) ++b;
        if (!f.pageEmpty() && !f.fits(a, b)) f.newPage();
        const bool whole = f.fits(a, b);
        for (int i = a; i < b; ++i) {
            if (!whole && !f.pageEmpty() && !f.fits(i, i + 1)) f.newPage();
            f.place(i);
        }
        a = b;
    }
}
