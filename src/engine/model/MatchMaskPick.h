#pragma once

// Ready-made choices of nine matches for the match-mask dialogs: 14 characters, "Y" for a chosen
// match and "n" otherwise.

#include <QString>

class QRandomGenerator;

class TMatchMaskPick
{
public:
    TMatchMaskPick() = delete;

    // The first nine matches: "YYYYYYYYYnnnnn".
    static QString First9();
    // Nine matches at random: starting from nine "Y", five times an "n" goes in at a position drawn
    // from 0 to length + 1, where 0 and 1 both mean the front and length + 1 the end.
    static QString Random9(QRandomGenerator& rng);
};
