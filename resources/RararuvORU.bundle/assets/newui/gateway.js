// The gateway pages' shared script: the order handed over by initCashier,
// the bank-card express payment through the RuvoAppPayJS bridge, and the
// quit links. Bridge calls are deferred out of initCashier, which native
// code runs while it waits.
var gateway = {order: null, card: null, preorder: null, quitLink: 'ruvopay://h5quit?result=cancel'};

function $(id) { return document.getElementById(id); }
function show(id, visible) { $(id).hidden = !visible; }
function say(text) { $('message').textContent = text || ''; }
function parsed(text) {
  if (!text) return null;
  if (typeof text === 'object') return text;
  try { return JSON.parse(text); } catch (e) { return null; }
}
function bridge() { return window.RuvoAppPayJS; }
function failed(reply, fallback) {
  if (!reply) { say(fallback); return true; }
  if (reply.txStatus !== '00') { say(reply.errorMsg || fallback); return true; }
  return false;
}
function masked(cardNo) { return '尾号' + String(cardNo).slice(-4); }

// Card-bin, then the pre-order with the holder's data: the bank sends the code.
function startCard(card) {
  var bin = parsed(bridge().callQueryCardBin(card.cardNo));
  if (failed(bin, '银行卡校验失败')) return;
  var pre = parsed(bridge().callExpressPreOrd(gateway.order.rptUuid, card.cardNo, bin.bankName, bin.cardType,
                                              card.mobileNo, card.certNo, card.custName, '14'));
  if (failed(pre, '下单失败，请稍后再试')) return;
  gateway.card = card;
  gateway.preorder = pre;
  $('cardName').textContent = (bin.bankName || '') + ' ' + masked(card.cardNo);
  show('cards', false);
  show('manual', false);
  show('sms', true);
  say('验证码已发送至银行预留手机');
}

function manualCard() {
  startCard({cardNo: $('cardNo').value, mobileNo: $('tel').value, certNo: $('idNo').value,
             custName: $('custName').value});
}

function payByCard() {
  if (!gateway.preorder) return;
  var code = $('msgCode').value;
  if (!code) { say('请输入短信验证码'); return; }
  var reply = parsed(bridge().callExpressPay(code, gateway.card.mobileNo, gateway.card.cardNo,
                                             gateway.preorder.fastPayToken, gateway.preorder.orderNo));
  if (failed(reply, '支付失败，请稍后再试')) return;
  // Only the gateway's "00" reaches the success link.
  location.href = 'ruvopay://h5quit?result=success';
}

function resendCode() {
  if (!gateway.preorder) return;
  var reply = parsed(bridge().callExpressResendSms(gateway.preorder.fastPayToken, gateway.card.cardNo,
                                                   gateway.card.mobileNo, gateway.preorder.orderNo));
  if (!failed(reply, '短信发送失败')) say('验证码已重新发送');
}

function quit() { location.href = gateway.quitLink; }
