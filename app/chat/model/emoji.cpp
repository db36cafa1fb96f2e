/*
 * Encodes Unicode code points as UTF-8 and hands out emoji as ready strings. Emoji::emojiWithCode
 * does all the encoding; the keyboard list and the named accessors only supply numbers to it. The
 * list is rebuilt for each caller, while an accessor encodes its character once, on its first
 * call, and returns a reference to that same string from then on. The two sets overlap only in
 * part: the list also holds characters outside the accessors' range, and many accessors name
 * characters that are not in the list.
 */
#include "app/chat/model/emoji.h"

#include <iterator>

// Picks the sequence length from the size of the code point, then writes a lead byte that
// announces the length and continuation bytes of six bits each, highest bits first. Code 0 gives a
// string of length one holding a NUL byte, not an empty string.
std::string Emoji::emojiWithCode(std::uint32_t code) {
    // This has to come before the length is chosen. Otherwise 0xD800 would pass into the
    // three-byte branch and come out as ED A0 80, which is not valid UTF-8. The replacement 0xFFFD
    // itself takes that branch and gives EF BF BD.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    std::string out;
    if (code < 0x80) {
        // ASCII is its own encoding, so 0x41 stays the single byte "A".
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // Below 0x800 the shift leaves at most 0x1F, which fits the five free bits of the lead
        // byte. For 0xE9 the lead is 0xC0 | 3 = C3 and the next byte is 0x80 | 0x29 = A9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Sixteen bits split as 4 + 6 + 6. For 0x20AC the parts are 2, 2 and 0x2C, giving E2 82
        // AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Twenty-one bits split as 3 + 6 + 6 + 6, and the check at the top caps the first part at
        // 4. For 0x1F60A the parts are 0, 0x1F, 0x18 and 0x0A, giving F0 9F 98 8A. The keyboard
        // list and the accessors all end up in this branch.
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::vector<std::string> Emoji::allEmoji() { return EmojiEmoticons::allEmoticons(); }

std::vector<std::string> EmojiEmoticons::allEmoticons() {
    // The order here is the order of the returned list. Nothing ties these numbers to
    // ConvertToCommonEmoticonsHelper::table(), so the two must be edited together: an emoji added
    // only here would stay raw in convertToCommonEmoticons. Eleven of the entries, such as 0x1F385
    // and 0x1F44D, have no accessor below.
    static constexpr std::uint32_t kCodes[] = {
        0x1F60A, 0x1F603, 0x1F609, 0x1F62E, 0x1F60B, 0x1F60E, 0x1F621, 0x1F616, 0x1F633, 0x1F61E, 0x1F62D, 0x1F610,
        0x1F607, 0x1F62C, 0x1F606, 0x1F631, 0x1F385, 0x1F634, 0x1F615, 0x1F637, 0x1F62F, 0x1F60F, 0x1F611, 0x1F496,
        0x1F494, 0x1F319, 0x1F31F, 0x1F31E, 0x1F308, 0x1F60D, 0x1F61A, 0x1F48B, 0x1F339, 0x1F342, 0x1F44D,
    };
    // The vector belongs to the caller, who may change it without affecting later calls.
    std::vector<std::string> faces;
    faces.reserve(std::size(kCodes));
    for (auto code : kCodes) faces.push_back(Emoji::emojiWithCode(code));
    return faces;
}

// Sets the pattern for the accessors below: a function-local static is initialised once, even when
// threads race on the first call, and lives until the program exits, so callers may keep the
// reference. Being built on demand, it can also be used from another file's static initialisers.
const std::string& EmojiEmoticons::grinningFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F600);
    return text;
}
const std::string& EmojiEmoticons::grinningFaceWithSmilingEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F601);
    return text;
}
const std::string& EmojiEmoticons::faceWithTearsOfJoy() {
    static const std::string text = Emoji::emojiWithCode(0x1F602);
    return text;
}
const std::string& EmojiEmoticons::smilingFaceWithOpenMouth() {
    static const std::string text = Emoji::emojiWithCode(0x1F603);
    return text;
}
// Not in the code table, so convertToCommonEmoticons leaves it as it is, unlike the similar
// U+1F603, which becomes "[:D]".
const std::string& EmojiEmoticons::smilingFaceWithOpenMouthAndSmilingEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F604);
    return text;
}
const std::string& EmojiEmoticons::smilingFaceWithOpenMouthAndColdSweat() {
    static const std::string text = Emoji::emojiWithCode(0x1F605);
    return text;
}
const std::string& EmojiEmoticons::smilingFaceWithOpenMouthAndTightlyClosedEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F606);
    return text;
}
const std::string& EmojiEmoticons::smilingFaceWithHalo() {
    static const std::string text = Emoji::emojiWithCode(0x1F607);
    return text;
}
const std::string& EmojiEmoticons::smilingFaceWithHorns() {
    static const std::string text = Emoji::emojiWithCode(0x1F608);
    return text;
}
const std::string& EmojiEmoticons::winkingFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F609);
    return text;
}
const std::string& EmojiEmoticons::smilingFaceWithSmilingEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F60A);
    return text;
}
// This is the face that travels as "[:p]"; faceWithStuckOutTongue, U+1F61B, has no code.
const std::string& EmojiEmoticons::faceSavouringDeliciousFood() {
    static const std::string text = Emoji::emojiWithCode(0x1F60B);
    return text;
}
const std::string& EmojiEmoticons::relievedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F60C);
    return text;
}
const std::string& EmojiEmoticons::smilingFaceWithHeartShapedEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F60D);
    return text;
}
const std::string& EmojiEmoticons::smilingFaceWithSunglasses() {
    static const std::string text = Emoji::emojiWithCode(0x1F60E);
    return text;
}
const std::string& EmojiEmoticons::smirkingFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F60F);
    return text;
}
const std::string& EmojiEmoticons::neutralFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F610);
    return text;
}
// Travels as "[8-)]", while its neighbours differ: neutralFace is "[:|]" and unamusedFace has no
// code.
const std::string& EmojiEmoticons::expressionlessFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F611);
    return text;
}
const std::string& EmojiEmoticons::unamusedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F612);
    return text;
}
const std::string& EmojiEmoticons::faceWithColdSweat() {
    static const std::string text = Emoji::emojiWithCode(0x1F613);
    return text;
}
const std::string& EmojiEmoticons::pensiveFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F614);
    return text;
}
const std::string& EmojiEmoticons::confusedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F615);
    return text;
}
const std::string& EmojiEmoticons::confoundedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F616);
    return text;
}
const std::string& EmojiEmoticons::kissingFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F617);
    return text;
}
const std::string& EmojiEmoticons::faceThrowingAKiss() {
    static const std::string text = Emoji::emojiWithCode(0x1F618);
    return text;
}
const std::string& EmojiEmoticons::kissingFaceWithSmilingEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F619);
    return text;
}
// Of the four human kissing faces, U+1F617 to U+1F61A, only this one is in the keyboard list and
// the code table.
const std::string& EmojiEmoticons::kissingFaceWithClosedEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F61A);
    return text;
}
const std::string& EmojiEmoticons::faceWithStuckOutTongue() {
    static const std::string text = Emoji::emojiWithCode(0x1F61B);
    return text;
}
const std::string& EmojiEmoticons::faceWithStuckOutTongueAndWinkingEye() {
    static const std::string text = Emoji::emojiWithCode(0x1F61C);
    return text;
}
const std::string& EmojiEmoticons::faceWithStuckOutTongueAndTightlyClosedEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F61D);
    return text;
}
const std::string& EmojiEmoticons::disappointedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F61E);
    return text;
}
const std::string& EmojiEmoticons::worriedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F61F);
    return text;
}
const std::string& EmojiEmoticons::angryFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F620);
    return text;
}
const std::string& EmojiEmoticons::poutingFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F621);
    return text;
}
// No code exists for this one; "[:'(]" stands for loudlyCryingFace, U+1F62D. The code points from
// here to U+1F62B, ten in all, are absent from both the table and the keyboard list.
const std::string& EmojiEmoticons::cryingFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F622);
    return text;
}
const std::string& EmojiEmoticons::perseveringFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F623);
    return text;
}
const std::string& EmojiEmoticons::faceWithLookOfTriumph() {
    static const std::string text = Emoji::emojiWithCode(0x1F624);
    return text;
}
const std::string& EmojiEmoticons::disappointedButRelievedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F625);
    return text;
}
const std::string& EmojiEmoticons::frowningFaceWithOpenMouth() {
    static const std::string text = Emoji::emojiWithCode(0x1F626);
    return text;
}
const std::string& EmojiEmoticons::anguishedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F627);
    return text;
}
const std::string& EmojiEmoticons::fearfulFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F628);
    return text;
}
const std::string& EmojiEmoticons::wearyFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F629);
    return text;
}
// Easily confused with sleepingFace, U+1F634: that one travels as "[|-)]", this one has no code.
const std::string& EmojiEmoticons::sleepyFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F62A);
    return text;
}
const std::string& EmojiEmoticons::tiredFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F62B);
    return text;
}
const std::string& EmojiEmoticons::grimacingFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F62C);
    return text;
}
const std::string& EmojiEmoticons::loudlyCryingFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F62D);
    return text;
}
const std::string& EmojiEmoticons::faceWithOpenMouth() {
    static const std::string text = Emoji::emojiWithCode(0x1F62E);
    return text;
}
const std::string& EmojiEmoticons::hushedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F62F);
    return text;
}
const std::string& EmojiEmoticons::faceWithOpenMouthAndColdSweat() {
    static const std::string text = Emoji::emojiWithCode(0x1F630);
    return text;
}
const std::string& EmojiEmoticons::faceScreamingInFear() {
    static const std::string text = Emoji::emojiWithCode(0x1F631);
    return text;
}
const std::string& EmojiEmoticons::astonishedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F632);
    return text;
}
const std::string& EmojiEmoticons::flushedFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F633);
    return text;
}
const std::string& EmojiEmoticons::sleepingFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F634);
    return text;
}
const std::string& EmojiEmoticons::dizzyFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F635);
    return text;
}
const std::string& EmojiEmoticons::faceWithoutMouth() {
    static const std::string text = Emoji::emojiWithCode(0x1F636);
    return text;
}
// The highest code point among the accessors that has a table row, "[:-#]". The accessors below it
// name characters that neither the table nor the keyboard list contains.
const std::string& EmojiEmoticons::faceWithMedicalMask() {
    static const std::string text = Emoji::emojiWithCode(0x1F637);
    return text;
}
const std::string& EmojiEmoticons::grinningCatFaceWithSmilingEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F638);
    return text;
}
const std::string& EmojiEmoticons::catFaceWithTearsOfJoy() {
    static const std::string text = Emoji::emojiWithCode(0x1F639);
    return text;
}
const std::string& EmojiEmoticons::smilingCatFaceWithOpenMouth() {
    static const std::string text = Emoji::emojiWithCode(0x1F63A);
    return text;
}
const std::string& EmojiEmoticons::smilingCatFaceWithHeartShapedEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F63B);
    return text;
}
const std::string& EmojiEmoticons::catFaceWithWrySmile() {
    static const std::string text = Emoji::emojiWithCode(0x1F63C);
    return text;
}
const std::string& EmojiEmoticons::kissingCatFaceWithClosedEyes() {
    static const std::string text = Emoji::emojiWithCode(0x1F63D);
    return text;
}
const std::string& EmojiEmoticons::poutingCatFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F63E);
    return text;
}
const std::string& EmojiEmoticons::cryingCatFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F63F);
    return text;
}
// The low six bits wrap here: U+1F63F ends in the bytes 98 BF, this one in 99 80. Code that
// recognises these faces by a fixed three-byte prefix would miss the accessors from here on.
const std::string& EmojiEmoticons::wearyCatFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F640);
    return text;
}
// The numbers jump from 0x1F640 to 0x1F645, so the accessors are not one unbroken run. The four
// code points between have no accessor and can be had from Emoji::emojiWithCode.
const std::string& EmojiEmoticons::faceWithNoGoodGesture() {
    static const std::string text = Emoji::emojiWithCode(0x1F645);
    return text;
}
const std::string& EmojiEmoticons::faceWithOkGesture() {
    static const std::string text = Emoji::emojiWithCode(0x1F646);
    return text;
}
const std::string& EmojiEmoticons::personBowingDeeply() {
    static const std::string text = Emoji::emojiWithCode(0x1F647);
    return text;
}
const std::string& EmojiEmoticons::seeNoEvilMonkey() {
    static const std::string text = Emoji::emojiWithCode(0x1F648);
    return text;
}
const std::string& EmojiEmoticons::hearNoEvilMonkey() {
    static const std::string text = Emoji::emojiWithCode(0x1F649);
    return text;
}
const std::string& EmojiEmoticons::speakNoEvilMonkey() {
    static const std::string text = Emoji::emojiWithCode(0x1F64A);
    return text;
}
const std::string& EmojiEmoticons::happyPersonRaisingOneHand() {
    static const std::string text = Emoji::emojiWithCode(0x1F64B);
    return text;
}
const std::string& EmojiEmoticons::personRaisingBothHandsInCelebration() {
    static const std::string text = Emoji::emojiWithCode(0x1F64C);
    return text;
}
const std::string& EmojiEmoticons::personFrowning() {
    static const std::string text = Emoji::emojiWithCode(0x1F64D);
    return text;
}
const std::string& EmojiEmoticons::personWithPoutingFace() {
    static const std::string text = Emoji::emojiWithCode(0x1F64E);
    return text;
}
const std::string& EmojiEmoticons::personWithFoldedHands() {
    static const std::string text = Emoji::emojiWithCode(0x1F64F);
    return text;
}
