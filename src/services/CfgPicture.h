#pragma once

// Pictures the maker's data host hands out, kept in section "image" of the user settings.

#include <QByteArray>
#include <QString>

#include <optional>

// Downloads the address and keeps it under the key when it is a JPEG picture; true when kept.
bool DownImage(const QString& address, const QString& key);
// The picture kept under the key: its JPEG bytes, or nothing.
std::optional<QByteArray> LoadCfgPicture(const QString& key);
