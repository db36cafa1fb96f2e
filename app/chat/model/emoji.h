#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One emoji character from its code point.
class Emoji {
public:
    // The code point as one UTF-8 character (one to four bytes); a value that
    // is no Unicode scalar (a surrogate, above U+10FFFF) gives U+FFFD.
    static std::string emojiWithCode(std::uint32_t code);
    // A new list of the keyboard's emoji (EmojiEmoticons::allEmoticons), made
    // anew at every call.
    static std::vector<std::string> allEmoji();
};

// The emoji the chat keyboard offers, and one accessor per character of
// U+1F600 to U+1F640 and U+1F645 to U+1F64F, named after its Unicode name.
class EmojiEmoticons {
public:
    // The 35 faces of the code table in its order, with the 30th and 31st
    // swapped (😍 before 😚).
    static std::vector<std::string> allEmoticons();

    static const std::string& grinningFace();  // U+1F600
    static const std::string& grinningFaceWithSmilingEyes();  // U+1F601
    static const std::string& faceWithTearsOfJoy();  // U+1F602
    static const std::string& smilingFaceWithOpenMouth();  // U+1F603
    static const std::string& smilingFaceWithOpenMouthAndSmilingEyes();  // U+1F604
    static const std::string& smilingFaceWithOpenMouthAndColdSweat();  // U+1F605
    static const std::string& smilingFaceWithOpenMouthAndTightlyClosedEyes();  // U+1F606
    static const std::string& smilingFaceWithHalo();  // U+1F607
    static const std::string& smilingFaceWithHorns();  // U+1F608
    static const std::string& winkingFace();  // U+1F609
    static const std::string& smilingFaceWithSmilingEyes();  // U+1F60A
    static const std::string& faceSavouringDeliciousFood();  // U+1F60B
    static const std::string& relievedFace();  // U+1F60C
    static const std::string& smilingFaceWithHeartShapedEyes();  // U+1F60D
    static const std::string& smilingFaceWithSunglasses();  // U+1F60E
    static const std::string& smirkingFace();  // U+1F60F
    static const std::string& neutralFace();  // U+1F610
    static const std::string& expressionlessFace();  // U+1F611
    static const std::string& unamusedFace();  // U+1F612
    static const std::string& faceWithColdSweat();  // U+1F613
    static const std::string& pensiveFace();  // U+1F614
    static const std::string& confusedFace();  // U+1F615
    static const std::string& confoundedFace();  // U+1F616
    static const std::string& kissingFace();  // U+1F617
    static const std::string& faceThrowingAKiss();  // U+1F618
    static const std::string& kissingFaceWithSmilingEyes();  // U+1F619
    static const std::string& kissingFaceWithClosedEyes();  // U+1F61A
    static const std::string& faceWithStuckOutTongue();  // U+1F61B
    static const std::string& faceWithStuckOutTongueAndWinkingEye();  // U+1F61C
    static const std::string& faceWithStuckOutTongueAndTightlyClosedEyes();  // U+1F61D
    static const std::string& disappointedFace();  // U+1F61E
    static const std::string& worriedFace();  // U+1F61F
    static const std::string& angryFace();  // U+1F620
    static const std::string& poutingFace();  // U+1F621
    static const std::string& cryingFace();  // U+1F622
    static const std::string& perseveringFace();  // U+1F623
    static const std::string& faceWithLookOfTriumph();  // U+1F624
    static const std::string& disappointedButRelievedFace();  // U+1F625
    static const std::string& frowningFaceWithOpenMouth();  // U+1F626
    static const std::string& anguishedFace();  // U+1F627
    static const std::string& fearfulFace();  // U+1F628
    static const std::string& wearyFace();  // U+1F629
    static const std::string& sleepyFace();  // U+1F62A
    static const std::string& tiredFace();  // U+1F62B
    static const std::string& grimacingFace();  // U+1F62C
    static const std::string& loudlyCryingFace();  // U+1F62D
    static const std::string& faceWithOpenMouth();  // U+1F62E
    static const std::string& hushedFace();  // U+1F62F
    static const std::string& faceWithOpenMouthAndColdSweat();  // U+1F630
    static const std::string& faceScreamingInFear();  // U+1F631
    static const std::string& astonishedFace();  // U+1F632
    static const std::string& flushedFace();  // U+1F633
    static const std::string& sleepingFace();  // U+1F634
    static const std::string& dizzyFace();  // U+1F635
    static const std::string& faceWithoutMouth();  // U+1F636
    static const std::string& faceWithMedicalMask();  // U+1F637
    static const std::string& grinningCatFaceWithSmilingEyes();  // U+1F638
    static const std::string& catFaceWithTearsOfJoy();  // U+1F639
    static const std::string& smilingCatFaceWithOpenMouth();  // U+1F63A
    static const std::string& smilingCatFaceWithHeartShapedEyes();  // U+1F63B
    static const std::string& catFaceWithWrySmile();  // U+1F63C
    static const std::string& kissingCatFaceWithClosedEyes();  // U+1F63D
    static const std::string& poutingCatFace();  // U+1F63E
    static const std::string& cryingCatFace();  // U+1F63F
    static const std::string& wearyCatFace();  // U+1F640
    static const std::string& faceWithNoGoodGesture();  // U+1F645
    static const std::string& faceWithOkGesture();  // U+1F646
    static const std::string& personBowingDeeply();  // U+1F647
    static const std::string& seeNoEvilMonkey();  // U+1F648
    static const std::string& hearNoEvilMonkey();  // U+1F649
    static const std::string& speakNoEvilMonkey();  // U+1F64A
    static const std::string& happyPersonRaisingOneHand();  // U+1F64B
    static const std::string& personRaisingBothHandsInCelebration();  // U+1F64C
    static const std::string& personFrowning();  // U+1F64D
    static const std::string& personWithPoutingFace();  // U+1F64E
    static const std::string& personWithFoldedHands();  // U+1F64F
};
