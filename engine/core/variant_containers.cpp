// Arrays and tables of the data-tree value, ordinary and packed, and their iterators. Packed
// views reach their elements through the RSON element routines.
#include <string>

#include "engine/core/rson.h"
#include "engine/core/variant.h"
#include "engine/core/variant_records.h"

RVariant RVariant::fromPackedElement(const std::uint8_t* element, const RRef<RMemBlock>& holder) {
    const RsonImageView image = rsonImageOf(holder);
    if (!image.valid() || !image.contains(element))
        return RVariant();
    return rsonElementValue(image, image.positionOf(element), holder);
}

std::uint32_t RVariant::arraySize() const {
    if (type() != TYPE_ARRAY)
        return 0;
    if (isPacked())
        return packedCount();
    return m_payload ? static_cast<std::uint32_t>(arrayRecord()->elements.size()) : 0;
}

RVariant RVariant::get(std::int64_t index) const {
    return type() == TYPE_ARRAY ? elementAt(index) : RVariant();
}

RVariant RVariant::elementAt(std::int64_t index) const {
    if (type() != TYPE_ARRAY || index < 0 || index >= arraySize())
        return RVariant();
    if (!isPacked())
        return arrayRecord()->elements[static_cast<std::size_t>(index)];
    const RsonImageView image = rsonImageOf(m_holder);
    if (!image.valid() || !image.contains(packedElement()))
        return RVariant();
    return rsonArrayElement(image, image.positionOf(packedElement()),
                            static_cast<std::uint32_t>(index), m_holder);
}

void RVariant::append(const RVariant& value) {
    if (type() == TYPE_ARRAY && hasRecord())
        arrayRecord()->elements.push_back(value);
}

RVariant::ArrayIterator RVariant::arrayBegin() const {
    ArrayIterator position;
    if (type() == TYPE_ARRAY)
        position.m_array = *this;
    return position;
}

RVariant::ArrayIterator RVariant::ArrayIterator::next() {
    ArrayIterator before = *this;
    ++m_index;
    return before;
}

std::uint32_t RVariant::tableSize() const {
    if (type() != TYPE_TABLE)
        return 0;
    if (isPacked())
        return packedCount();
    return m_payload ? static_cast<std::uint32_t>(tableRecord()->entries.size()) : 0;
}

RVariant RVariant::get(std::u16string_view key) const {
    return findMember(key);
}

RVariant RVariant::findMember(std::u16string_view key, bool* found) const {
    if (found)
        *found = false;
    if (type() != TYPE_TABLE || m_payload == 0)
        return RVariant();
    if (!isPacked()) {
        const auto entry = tableRecord()->entries.find(key);
        if (entry == tableRecord()->entries.end())
            return RVariant();
        if (found)
            *found = true;
        return entry->second;
    }
    const RsonImageView image = rsonImageOf(m_holder);
    if (!image.valid() || !image.contains(packedElement()) || key.size() > UINT32_MAX)
        return RVariant();
    return rsonFindMember(image, image.positionOf(packedElement()), key.data(),
                          static_cast<std::uint32_t>(key.size()), m_holder, found);
}

void RVariant::set(std::u16string_view key, const RVariant& value) {
    if (type() == TYPE_TABLE && hasRecord())
        tableRecord()->entries.insert_or_assign(std::u16string(key), value);
}

RVariant::TableIterator RVariant::tableBegin() const {
    TableIterator position;
    if (type() != TYPE_TABLE || m_payload == 0)
        return position;
    position.m_table = *this;
    if (!isPacked())
        position.m_position = tableRecord()->entries.begin();
    return position;
}

RVariant::TableIterator RVariant::tableEnd() const {
    TableIterator position;
    if (type() != TYPE_TABLE || m_payload == 0)
        return position;
    position.m_table = *this;
    if (isPacked())
        position.m_index = packedCount();
    else
        position.m_position = tableRecord()->entries.end();
    return position;
}

RVariant::TableIterator::TableIterator(const TableIterator& other)
    : m_table(other.m_table), m_position(other.m_position), m_index(other.m_index) {}

RVariant::TableIterator& RVariant::TableIterator::operator=(const TableIterator& other) {
    if (this != &other) {
        m_table = other.m_table;
        m_position = other.m_position;
        m_index = other.m_index;
        m_keyCache.clear();
        m_keyCached = false;
    }
    return *this;
}

bool RVariant::TableIterator::differs(const TableIterator& other) const {
    if (m_table.m_tag != other.m_table.m_tag || m_table.m_payload != other.m_table.m_payload)
        return true;
    if (m_table.type() != TYPE_TABLE)
        return false;
    if (!m_table.isPacked())
        return m_position != other.m_position;
    return m_table.m_holder.get() != other.m_table.m_holder.get() || m_index != other.m_index;
}

void RVariant::TableIterator::advance() {
    if (m_table.type() != TYPE_TABLE)
        return;
    if (!m_table.isPacked()) {
        if (m_position != m_table.tableRecord()->entries.end())
            ++m_position;
    } else if (m_index < m_table.packedCount()) {
        ++m_index;
    }
    m_keyCache.clear();
    m_keyCached = false;
}

void RVariant::TableIterator::decodeKey() const {
    m_keyCached = true;
    m_keyCache.clear();
    if (m_index >= m_table.packedCount())
        return;
    const RsonImageView image = rsonImageOf(m_table.m_holder);
    if (image.valid() && image.contains(m_table.packedElement()))
        rsonTableKey(image, image.positionOf(m_table.packedElement()), m_index, m_keyCache);
}

const char16_t* RVariant::TableIterator::key() const {
    if (m_table.type() != TYPE_TABLE)
        return u"";
    if (!m_table.isPacked()) {
        if (m_position == m_table.tableRecord()->entries.end())
            return u"";
        return m_position->first.c_str();
    }
    if (!m_keyCached)
        decodeKey();
    return m_keyCache.c_str();
}

std::uint32_t RVariant::TableIterator::keyLength() const {
    if (m_table.type() != TYPE_TABLE)
        return 0;
    if (!m_table.isPacked()) {
        if (m_position == m_table.tableRecord()->entries.end())
            return 0;
        return static_cast<std::uint32_t>(m_position->first.size());
    }
    if (!m_keyCached)
        decodeKey();
    return static_cast<std::uint32_t>(m_keyCache.size());
}

RVariant RVariant::TableIterator::value() const {
    if (m_table.type() != TYPE_TABLE)
        return RVariant();
    if (!m_table.isPacked()) {
        if (m_position == m_table.tableRecord()->entries.end())
            return RVariant();
        return m_position->second;
    }
    if (m_index >= m_table.packedCount())
        return RVariant();
    const RsonImageView image = rsonImageOf(m_table.m_holder);
    if (!image.valid() || !image.contains(m_table.packedElement()))
        return RVariant();
    return rsonTableValue(image, image.positionOf(m_table.packedElement()), m_index,
                          m_table.m_holder);
}
