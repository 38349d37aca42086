/*
 * Builds the masks as plain strings, the random one by inserting into a growing text.
 */
#include "engine/model/MatchMaskPick.h"

#include <QRandomGenerator>

#include <algorithm>

QString TMatchMaskPick::First9()
{
    return QStringLiteral("YYYYYYYYYnnnnn");
}

QString TMatchMaskPick::Random9(QRandomGenerator& rng)
{
    QString mask(9, u'Y');
    for (int k = 0; k < 5; ++k) {
        // The limit is exclusive: the first draw is 0..10.
        const int position = int(rng.bounded(int(mask.size()) + 2));
        mask.insert(std::max(position, 1) - 1, u'n');
    }
    return mask;
}
