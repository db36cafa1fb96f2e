# Tests that wait in real time (a child program, sockets and servers that
# answer late or never, RSA key generation). CTest starts them first, so a
# parallel run does not end waiting on one of them: a COST above every other
# test's run time, and the label "slow" (`ctest -L slow` runs just these).
# A name that no longer exists is ignored; list a new test here once it takes
# half a second or more on a quiet machine.
# The longest: the built program, driven through a pipe, waits five seconds
# of its script on the system clock.
set_tests_properties(ConsolePipe.NewUserLogsInThroughTheConsole PROPERTIES COST 2000 LABELS slow)
set_tests_properties(SandboxNewsPosting.ANewUserPostsWithPicturesAndAPlaceThenReadsAHeadline PROPERTIES COST 2000 LABELS slow)
# Two programs, one after the other, chatting through a sandbox.
set_tests_properties(SandboxChatConsole.TwoResidentsChatOneToOneAndInTheGroup PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# Affair tracking, news and consultations, one program through all of them.
set_tests_properties(SandboxTrackingConsole.AResidentTracksApplicationsReadsNewsAndRatesAndDeletesConsultations PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
set_tests_properties(
  ConsolePipe.EndOfInputEndsTheProgram
  SandboxDocumentsConsole.AResidentAddsViewsAndDeletesADocumentThenRatesAFinishedApplication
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
set_tests_properties(SandboxApplicationsConsole.AResidentAddsPicturesSubmitsAndFindsTheApplication
  PROPERTIES COST 1500 LABELS slow)
# The residential community, through the built program's console and a
# code read from the sandbox's log in between.
set_tests_properties(SandboxCommunity.ANewUserBindsAHouseReadsNoticesCallsAndMeetsTheNeighbours
                     PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The message home through the console, with a recall from the test's own client.
set_tests_properties(SandboxMessageHomeConsole.TheFirstResidentsMessagesGroupsAndARecall PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
set_tests_properties(SandboxChatActionsConsole.BurnRecallPlayLocationAndClear PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
set_tests_properties(SandboxFriendsConsole.TheFriendsListAndAFriendRequestByPhoneNumber PROPERTIES COST 2000 LABELS slow)
# The friends road on two programs: remark, request, phone book, forwarding.
set_tests_properties(SandboxFriendsRoad.FriendsRemarksAddressBookAndAForwardingOnTwoPrograms
                     PROPERTIES COST 2000 LABELS slow TIMEOUT 400)
set_tests_properties(SandboxMessagingFrameConsole.MessagesPushOptionsAndAVideoCall PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
set_tests_properties(SandboxMessagingFrameConsole.TheMessagingLoginRegistersAndLogsIn PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The group settings through the built program, then a second resident's program.
set_tests_properties(SandboxGroupSettings.RenameNicknameBlockUnbanAndTickMembers PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# A call between two built programs.
set_tests_properties(SandboxCallConsole.TwoProgramsCallAnswerSeeTheCameraHangUpAndReject PROPERTIES COST 2000 LABELS slow TIMEOUT 400)
# Notices through the built program, then a second resident's program.
set_tests_properties(SandboxNoticesConsole.AResidentReadsDeletesAndSendsANoticeTheOtherReceives PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# The notice detail and the message centre through the built program.
set_tests_properties(SandboxNoticeDetailConsole.ANewUserReadsANoticeRepliesAndVisitsTheMessageCentre
                     SandboxNoticeDetailConsole.TheSecondResidentHasNoMessages PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# Groups through the built program: details, creation, public groups, the QR page; then the second resident.
set_tests_properties(SandboxGroupsConsole.CreateManageDissolveJoinApplyAndScanAGroup PROPERTIES COST 3000 LABELS slow TIMEOUT 400)
# Real speech synthesis through espeak-ng.
set_tests_properties(SpeechTest.EspeakSpeaksMandarinIntoAnEightKilohertzFile PROPERTIES COST 500 LABELS slow)
# Walking guidance through the built program against the sandbox.
set_tests_properties(SandboxNavigationConsole.WalkToACommunityWithADetourArriveAndClose PROPERTIES COST 2000 LABELS slow TIMEOUT 300)
# Waits for answers that must not come.
set_tests_properties(NavigationTest.AScreenThatTookTheManagerOverHearsNothingOfAnEarlierRequest PROPERTIES COST 500 LABELS slow)
