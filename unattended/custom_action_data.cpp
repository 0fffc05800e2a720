/*
 * Writes a dictionary snapshot as "LENGTH|DIGEST|COPY" and reads it back, and cuts
 * CustomActionData into fields. ParseSnapshot copies the text and splits it in three with
 * SplitFields, then checks each piece with ParseDecimal and ParseDigest. ParseRollbackData cuts
 * off the leading directory and passes the rest to ParseSnapshot. Reading takes only plain digits
 * without a leading zero and lower-case hexadecimal of 16 or 64 digits.
 */
#include "unattended/custom_action_data.h"

#include <cstdint>
#include <cstring>

#include "platform/number_text.h"

namespace dorvan {

namespace {


// Decimal digits only, at least one and no leading zero, of a value no
// greater than `most`: a number exactly as the library writes it.
bool ParseDecimal(const char *text, uint64_t most, uint64_t &value)
{
    value = 0;
    // Empty text and a leading zero are refused, but "0" alone passes.
    if (*text == '\0' || (text[0] == '0' && text[1] != '\0'))
        return false;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(*text - '0');
        // Checked after each digit, so with the bounds passed here the value never wraps: with
        // `most` INT32_MAX, "2147483648" fails on its last digit.
        if (value > most)
            return false;
    }
    return true;
}

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    // Upper-case hexadecimal gives -1, so a digest written "AB..." is refused.
    return digit >= 'a' && digit <= 'f' ? digit - 'a' + 10 : -1;
}

// The digest's first 8 bytes or all of it, in lower-case digits.
bool ParseDigest(const char *text, DictionarySnapshot &snapshot)
{
    const size_t digits = std::strlen(text);
    if (digits != 2 * ShortDigestBytes && digits != 2 * DigestSize)
        return false;
    for (size_t at = 0; at < digits; at += 2) {
        const int high = HexValue(text[at]), low = HexValue(text[at + 1]);
        if (high < 0 || low < 0)
            return false;
        // Two digits make one byte: "a3" at 4 lands in byte 2 as 0xa3.
        snapshot.digest.bytes[at / 2] = static_cast<uint8_t>(high << 4 | low);
    }
    snapshot.digestBytes = static_cast<uint32_t>(digits / 2);
    return true;
}

}  // namespace

void FormatSnapshot(const DictionarySnapshot &snapshot, char (&text)[WholeSnapshotTextSize], uint32_t digestBytes)
{
    char *out = platform::PutDecimal(text, static_cast<uint32_t>(snapshot.length));
    *out++ = FieldSeparator;
    for (uint32_t at = 0; at < digestBytes && at < DigestSize; ++at) {
        *out++ = "0123456789abcdef"[snapshot.digest.bytes[at] >> 4];
        *out++ = "0123456789abcdef"[snapshot.digest.bytes[at] & 0xf];
    }
    *out++ = FieldSeparator;
    out = platform::PutDecimal(out, snapshot.copyNumber);
    *out = '\0';
}

bool SplitFields(char *data, char **fields, int count)
{
    int found = 0;
    for (char *field = data;; ++found) {
        if (found == count)
            return false;
        fields[found] = field;
        char *end = std::strchr(field, FieldSeparator);
        // A separator at a field's start or at the text's very end makes an empty field, so "a||b"
        // and "a|" are refused.
        if (end == field || *field == '\0')
            return false;
        // "a|b" with count 3 ends here with found 1, and 2 fields is not 3.
        if (!end)
            return found + 1 == count;
        *end = '\0';
        field = end + 1;
    }
}

bool ParseSnapshot(const char *text, DictionarySnapshot &snapshot)
{
    char copy[WholeSnapshotTextSize];
    // Checked before strcpy so the local copy cannot overflow, and the caller's text stays whole
    // while SplitFields cuts the copy.
    if (std::strlen(text) >= WholeSnapshotTextSize)
        return false;
    std::strcpy(copy, text);
    char *fields[3];
    uint64_t length = 0, number = 0;
    if (!SplitFields(copy, fields, 3) || !ParseDecimal(fields[0], INT32_MAX, length) ||
        !ParseDigest(fields[1], snapshot) || !ParseDecimal(fields[2], UINT32_MAX - 1, number))
        return false;
    snapshot.length = static_cast<int32_t>(length);
    snapshot.copyNumber = static_cast<uint32_t>(number);
    return true;
}

bool ParseRollbackData(char *data, char **mapDataDir, DictionarySnapshot &snapshot)
{
    // Only the first separator is cut, since the directory holds none, and everything after it
    // must be a whole snapshot.
    char *separator = std::strchr(data, FieldSeparator);
    if (!separator || separator == data)
        return false;
    *separator = '\0';
    *mapDataDir = data;
    return ParseSnapshot(separator + 1, snapshot);
}

}  // namespace dorvan
