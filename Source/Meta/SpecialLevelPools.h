#pragma once
// The catapult game keeps its zombies, shells, drops and effects in pools of
// ready objects and lists of the ones in play; these are the two moves
// between them.
#include <cstddef>
#include <vector>

// The first ready object, taken out of the pool; null when it is empty.
template <class T> T* TakeFromPool(std::vector<T*>& pool)
{
    if (pool.empty()) return nullptr;
    T* item = pool.front();
    pool.erase(pool.begin());
    return item;
}

// Runs step over the objects in play in their order; one whose step returns
// false leaves the list (the step has put it back in its pool or deleted it).
// Objects the steps add at the end are reached in the same pass.
template <class T, class Step> void UpdateInPlay(std::vector<T*>& inPlay, Step step)
{
    for (std::size_t i = 0; i < inPlay.size();) {
        if (step(inPlay[i])) {
            ++i;
            continue;
        }
        inPlay.erase(inPlay.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
