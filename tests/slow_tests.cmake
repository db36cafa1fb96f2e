# Tests that wait in real time (a child program, sockets and servers that
# answer late or never, RSA key generation). CTest runs a test program one
# suite at a time (cmake/GTestSuites.cmake); a suite holding one of these
# cases starts first, so a parallel run does not end waiting on it: a COST
# above every other suite's run time, and the label "slow" (`ctest -L slow`
# runs just those suites). A name that no longer exists is ignored; list a new
# case here once it takes half a second or more on a quiet machine.
#
# slow_cases(Suite.Case... PROPERTIES name value...): the properties go to the
# suites of the cases. A suite's time bound is set where it is registered and
# grows with its cases (at least 420 s for one case); a TIMEOUT given here is
# kept as a note of what its case needs and must stay below that.
function(slow_cases)
  list(FIND ARGV PROPERTIES at)
  list(SUBLIST ARGV 0 ${at} cases)
  math(EXPR first "${at} + 1")
  list(SUBLIST ARGV ${first} -1 properties)
  set(suites "")
  foreach(case IN LISTS cases)
    string(REGEX REPLACE "\\.[^.]*$" "" suite "${case}")
    list(APPEND suites "${suite}")
  endforeach()
  list(REMOVE_DUPLICATES suites)
  list(FIND properties TIMEOUT timeout_at)
  if(NOT timeout_at EQUAL -1)
    math(EXPR value_at "${timeout_at} + 1")
    list(REMOVE_AT properties ${value_at} ${timeout_at})
  endif()
  set_tests_properties(${suites} PROPERTIES ${properties})
endfunction()

# The longest: the built program, driven through a pipe, waits five seconds
# of its script on the system clock.
slow_cases(ConsolePipe.NewUserLogsInThroughTheConsole PROPERTIES COST 2000 LABELS slow)
slow_cases(SandboxNewsPosting.ANewUserPostsWithPicturesAndAPlaceThenReadsAHeadline PROPERTIES COST 2000 LABELS slow)
# The built program started twice, pushes queued by the sandbox's command line.
slow_cases(SandboxPushConsole.APushReachesTheRunningProgramAndOneQueuedWhileItIsAwayArrivesAtItsNextStartOnce PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# Two programs, one after the other, chatting through a sandbox.
slow_cases(SandboxChatConsole.TwoResidentsChatOneToOneAndInTheGroup PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# Affair tracking, news and consultations, one program through all of them.
slow_cases(SandboxTrackingConsole.AResidentTracksApplicationsReadsNewsAndRatesAndDeletesConsultations PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(
  ConsolePipe.EndOfInputEndsTheProgram
  SandboxDocumentsConsole.AResidentAddsViewsAndDeletesADocumentThenRatesAFinishedApplication
  SandboxPictures.TheSideMenuAndTheHubShowTheirPictograms
  # Servers that answer late, never, or not at all.
  CityServerCallTest.NoReplyGivesNothing
  DataAccessTest.TransportFailuresAnswerOnceWithoutDataAndWithTheAction
  FakeHttpServer.DecodesFormsChunkedBodiesAndRecordsInOrder
  FileTransferManagerTest.DownloadAnswersYesAndNeverReports
  FileTransferManagerTest.UploadsOfOneDelegateAreIndependentAndOneCanBeCancelledSilently
  HttpClientTest.CancelStopsAStreamBetweenChunks
  HttpClientTest.CancelledRequestNeverCallsBackAndLetsGo
  HttpClientTest.CompletionRunsOnceOnTheLoopThreadAndReleasesItsOwner
  HttpClientTest.TransportFailuresComeBackWithinTheirTimeOut
  HttpTlsTest.UntrustedCertificateFailsAndTrustedOneSucceeds
  ImageLoading.ALaterLoadReplacesAPendingOne
  ImageLoading.FailuresKeepThePlaceholderAndCacheNothing
  MyQRPage.FailedDownloadsLeaveTheViewsEmpty
  MyQRPage.PageClosedBeforeTheAnswerGetsNothingAndDoesNotCrash
  MyQRPage.WithoutAQRPathThePanelStaysBlank
  RegionChooser.AFailedPostKeepsTheChoiceAndTheChooserAndTheMarkShowsItLater
  RegionChooser.AnAcceptedChoiceIsStoredPostedAndLeavesTheChooser
  RegionChooser.BackStoresTheWholeCityAndTheLateReplyChangesNothingThatShows
  TcpStreamTest.NoEventAfterCloseAndTheDelegateIsHeldWeakly
  UserUtilsTest.StoringWithNoRecordChangesNothingAndSendsNothing
  WebViewTest.DestroyingTheViewMidLoadTellsNobody
  # RSA keys generated for the test.
  SecKeyWrapperTest.PiecesStay117BytesWithABiggerKeyAndBlocksFollowTheKey
  PROPERTIES COST 1000 LABELS slow)
# The built program on a sandbox through a whole online application.
slow_cases(SandboxApplicationsConsole.AResidentAddsPicturesSubmitsAndFindsTheApplication
  PROPERTIES COST 1500 LABELS slow)
# The residential community, through the built program's console and a
# code read from the sandbox's log in between.
slow_cases(SandboxCommunity.ANewUserBindsAHouseReadsNoticesCallsAndMeetsTheNeighbours
                     PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The message home through the console, with a recall from the test's own client.
slow_cases(SandboxMessageHomeConsole.TheFirstResidentsMessagesGroupsAndARecall PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(SandboxChatActionsConsole.BurnRecallPlayLocationAndClear PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(SandboxFriendsConsole.TheFriendsListAndAFriendRequestByPhoneNumber PROPERTIES COST 2000 LABELS slow)
# The friends road on two programs: remark, request, phone book, forwarding.
slow_cases(SandboxFriendsRoad.FriendsRemarksAddressBookAndAForwardingOnTwoPrograms
                     PROPERTIES COST 2000 LABELS slow TIMEOUT 400)
slow_cases(SandboxMessagingFrameConsole.MessagesPushOptionsAndAVideoCall PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(SandboxMessagingFrameConsole.TheMessagingLoginRegistersAndLogsIn PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The group settings through the built program, then a second resident's program.
slow_cases(SandboxGroupSettings.RenameNicknameBlockUnbanAndTickMembers PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# A call between two built programs.
slow_cases(SandboxCallConsole.TwoProgramsCallAnswerSeeTheCameraHangUpAndReject PROPERTIES COST 2000 LABELS slow TIMEOUT 400)
# Notices through the built program, then a second resident's program.
slow_cases(SandboxNoticesConsole.AResidentReadsDeletesAndSendsANoticeTheOtherReceives PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The notice detail and the message centre through the built program.
slow_cases(SandboxNoticeDetailConsole.ANewUserReadsANoticeRepliesAndVisitsTheMessageCentre
                     SandboxNoticeDetailConsole.TheSecondResidentHasNoMessages PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# Groups through the built program: details, creation, public groups, the QR page; then the second resident.
slow_cases(SandboxGroupsConsole.CreateManageDissolveJoinApplyAndScanAGroup PROPERTIES COST 3000 LABELS slow TIMEOUT 400)
# Two runs of the program with a sandbox restart between them.
slow_cases(SandboxRestartConsole.AResidentStaysSignedInAcrossARestartOfTheProgramAndTheSandbox PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The hall's online-affairs head entry, and a picture between two built programs.
slow_cases(SandboxHallHead.OnlineAffairsOpenFromTheHallsHead PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(SandboxPictureConsole.APictureArrivesInTheOpenChatAndOpensInTheBrowser
                     PROPERTIES COST 2000 LABELS slow TIMEOUT 400)
# Pages in the browser engine: a headless Chromium started for the suite,
# real loads and scripts in it.
slow_cases(
  WebEngineTest.APageLoadsRunsItsScriptsAndTellsTheDelegateInOrder
  WebEngineTest.EveryNavigationOfThePageIsAskedFirstAndRefusedOnesSendNothing
  WebEngineTest.ScriptsAnswerAsTextAndALoopingScriptIsEndedAfterItsBound
  WebEngineTest.NativeObjectsAreCalledSynchronouslyAndBadArgumentsGetTheirError
  WebEngineTest.ThePageIsDrawnAndTakesTapsTypingAndScrolling
  WebEngineTest.APageThatNeverFinishesFailsAtItsTimeLimit
  WebEngineTest.TheApplicationsOwnFilePagesLoadAndAMissingOneFails
  WebEngineTest.TheProfileIsPrivateAndGoesWithTheBrowser
  WebModulesOnTheEngine.ThePagesScriptPostsByLinkAndByTheNativeObject
  WebModulesOnTheEngine.AMessageOfTheContainerReachesThePageScript
  PROPERTIES COST 500 LABELS "slow;web")
slow_cases(SandboxWebPagesConsole.ANewUserUsesAModulePageAndRatesTheHall
  PROPERTIES COST 2000 LABELS "slow;web" TIMEOUT 300)
# Real speech synthesis through espeak-ng.
slow_cases(SpeechTest.EspeakSpeaksMandarinIntoAnEightKilohertzFile PROPERTIES COST 500 LABELS slow)
# Walking guidance through the built program against the sandbox.
slow_cases(SandboxNavigationConsole.WalkToACommunityWithADetourArriveAndClose PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# Waits for answers that must not come.
slow_cases(NavigationTest.AScreenThatTookTheManagerOverHearsNothingOfAnEarlierRequest PROPERTIES COST 500 LABELS slow)
# The wallet road: two residents, the hub, the real-name form.
slow_cases(SandboxWalletConsole.TheHubShowsEachResidentsOwnWalletAndTheRealNameFormStoresTheFlag
           PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(SandboxSchoolConsole.AParentAddsAndDeletesAChildAndFindsActivitiesAndTheSchoolBus
  PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The sandbox under load: a stalled reader filled past its share of the
# messaging server's budget, and request bodies past the HTTP front's limit.
slow_cases(MessagingServerLimitsTest.AReaderThatFallsBehindIsCutAndItsPushesStayKept
           SandboxHttpFront.ABodyPastTheLimitIsRefusedAsItArrivesWhateverItsEncoding
           PROPERTIES COST 1000 LABELS slow TIMEOUT 120)
# The traffic framework's user through the built program against the sandbox.
slow_cases(SandboxFrameworkConsole.TheHomePageMakesTheResidentTheFrameworkUser PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The framework's shared map, parking search and walking route against an in-process sandbox.
slow_cases(FrameworkMapsSandboxTest.ParkingAroundSunshineGardenWithTheWalkToCuiyuan PROPERTIES COST 1000 LABELS slow TIMEOUT 120)
# The wallet home and the payment password through the built program.
slow_cases(SandboxWalletPasswordConsole.ChangeRecoverByCardOrCodeAndActivate PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The classroom camera: waits for alerts that must not come twice, a
# recorder that breaks off after a while, and a second of the test picture.
slow_cases(CameraPage.EveryOfflineAnswerShowsOneAlert CameraPage.ABreakWhileWatchingPopsTheLiveScreenAndAlertsOnce
           SandboxRecorders.AGrantedStreamSendsTheMovingPictureAfterTheAcknowledgement
           PROPERTIES COST 1000 LABELS slow)
slow_cases(SandboxCameraConsole.AParentWatchesTheClassroomLiveAndFindsTheCorridorOffline
           PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(SandboxViolationsConsole.ANewUserAddsACarAndReadsItsViolations PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The violation query that waits out the request layer's 15 s.
slow_cases(ViolationServiceSilence.FifteenSecondsOfSilenceIsAFailedList PROPERTIES COST 20 LABELS slow TIMEOUT 120)
# The payment gateway: the built program paying through the cashier pages
# in the browser engine.
slow_cases(SandboxGatewayConsole.ANewUserPaysQuenmarsFeeByCardAlipayAndWeChat
  PROPERTIES COST 2000 LABELS "slow;web" TIMEOUT 400)
# The bank cards: verification and recharge on the cloud-pay page, adding
# and unbinding a card, through the built program.
slow_cases(SandboxCardsConsole.ANewUserVerifiesRechargesAddsAndUnbindsCards
  PROPERTIES COST 2000 LABELS "slow;web" TIMEOUT 400)
# The roads' navigation suites start one in-process sandbox each (seconds under the sanitizers).
slow_cases(RoadsNaviServiceTest.ANewRequestSupersedesThePendingOneAndAScreenThatTookOverHearsItsOwn PROPERTIES COST 1000 LABELS slow TIMEOUT 120)
slow_cases(RoadsRoutePlanTest.ThreeDrivesInTurnThenThePanelWithRouteOneInTrafficColours PROPERTIES COST 1000 LABELS slow TIMEOUT 120)
slow_cases(SandboxTrafficConsole.ANewUserOpensTheTrafficModule PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(SandboxTicketPagesConsole.ATicketPageSearchesTwoPlaces PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# Two dozen signed road requests each, against the in-process sandbox.
slow_cases(SandboxFrameworkRoads.StatesFollowTheTrafficSchedule SandboxFrameworkRoads.SeededAccountsFollowTheirRoads PROPERTIES COST 500 LABELS slow)
# The parking finder through the program's console: log-in, searches, route planning, a screenshot.
slow_cases(SandboxParkingConsole.AResidentFindsParkingPlansARouteAndSearchesADestination PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(SandboxRoadVideos.SeededClipsAreListedAndPlay SandboxRoadVideos.AMissingClipIsUnlistedUntilARestartMakesItAgain PROPERTIES COST 500 LABELS slow)
# The bicycle screens' suites start a sandbox of their own (seeding it takes seconds).
slow_cases(BicycleMapBaseTest.TheFirstFixIsStoredTwiceCentredAndItsCityCodeKept PROPERTIES COST 1000 LABELS slow)
slow_cases(SandboxFollowedRoadsConsole.ANewUserFollowsRoadsAndSeesOneOnTheMap SandboxFollowedRoadsConsole.TenFollowedRoadsAreTheLimit PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(RoadsFollowedMap.TheFirstDirectionsRouteInTexturesThenTheSecond RoadsFollowedMap.WhatARecordDoesNotFillIsCleared PROPERTIES COST 1000 LABELS slow)
# The bills and the community fees through the console, two card payments
# in the browser engine's cashier.
slow_cases(SandboxBillsAndFeesConsole.ANewUserPaysAnOfferFromTheBillsAndAFeeOfHerHouse
  PROPERTIES COST 2000 LABELS "slow;web" TIMEOUT 400)
# Community fees against the in-process sandbox, with sign-ins and the gateway.
slow_cases(SandboxCommunityFees.ADefaultHousesFeesArePaidThroughTheGateway SandboxCommunityFees.OnlyTheResidentsOwnHouseIsPaidAndTheOtherHouseHasNoFees PROPERTIES COST 500 LABELS slow)
# Paying with the wallet: the built program with the till's pushes and the
# cashier pages in the browser engine.
slow_cases(SandboxWalletPayConsole.PayCodeChargedAtTheTillAndAScannedMerchantPaidByCard
  PROPERTIES COST 2000 LABELS "slow;web" TIMEOUT 400)
# The sandbox's cashier: an in-process sandbox and a dozen wallet calls each.
slow_cases(SandboxWalletCashier.ALiveCodeIsChargedOnceAndPaidFromTheBalanceAtTheOrdersAmounts
  SandboxWalletCashier.TheSampleCodesAndTheirMarks PROPERTIES COST 500 LABELS slow)
slow_cases(SandboxCarCommuteConsole.ANewUserSetsHomeAndCompanyThenDrives SandboxCarCommuteConsole.TheHubsCarButtonFetchesThePointsThenPlans PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# Two commute plannings in a row against the in-process sandbox.
slow_cases(CarCommuteScreen.AHeldScreenShownAgainPlansAgain PROPERTIES COST 1000 LABELS slow TIMEOUT 120)
# The commute station query waits out the request layer's 15 s.
slow_cases(BikeCommuteStationQuery.ASilentServerEndsInAnEmptyListAfterTheTimeOut PROPERTIES COST 2000 LABELS slow)
# A new user opens the bicycle commute in the program against a sandbox.
slow_cases(SandboxBicycleCommuteConsole.ANewUserOpensTheCommuteSettingsAndRentalRecords PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
slow_cases(BicycleMapBaseTest.TheFirstFixIsStoredTwiceCentredAndItsCityCodeKept BicycleStationScreen.OpenedSearchingItFindsTheStationsAroundTheStartWithoutAMove PROPERTIES COST 1000 LABELS slow)
slow_cases(SandboxBicycleStations.TheAnswerHoldsTheStationsWithinTwoKilometresInItsOrder PROPERTIES COST 500 LABELS slow)
slow_cases(SandboxBicycleConsole.ANewUserFindsTheStationsAroundAndWalksToOne PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
