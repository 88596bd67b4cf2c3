// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsoncodepage.h"
#include "kvcore/json/jsonstream.h"
#include "kvcore/json/jsonvalues.h"

#include "crlflines.h"

#include <QByteArray>

#include <memory>
#include <string>
#include <typeinfo>

inline std::unique_ptr<TJSONObject> ParsedObject(const QByteArray &bytes, TJSONEncoding encoding = TJSONEncoding::Utf8)
{
    auto object = std::make_unique<TJSONObject>(nullptr);
    ReadJSON(*object, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), encoding);
    return object;
}

inline QByteArray Written(const TJSONStreamClass &value, TJSONEncoding encoding = TJSONEncoding::Utf8)
{
    return QByteArray::fromStdString(WriteJSON(value, encoding));
}

// The exception's class as the library names it.
inline QByteArray ExceptionClass(const std::exception &error)
{
    QByteArray name = typeid(error).name();
    // Itanium mangling of a plain class name: length digits, then the name.
    int i = 0;
    while (i < name.size() && name.at(i) >= '0' && name.at(i) <= '9')
        ++i;
    return name.mid(i);
}
