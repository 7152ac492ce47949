// What is checked before a network address or a code reaches adb, the pairing invitation and its QR
// text, and which of the services adb discovered is paired and connected.
#include <set>

#include <gtest/gtest.h>

#include "wireless/mdns_services.h"
#include "wireless/network_address.h"
#include "wireless/pairing_invitation.h"

namespace droplet {
namespace {

TEST(NetworkAddress, OnlyAnAddressAndAPortPass) {
  const struct {
    const char* text;
    std::optional<std::uint16_t> defaultPort;
    std::optional<NetworkAddress> address;
  } cases[] = {
      {"192.168.1.20:37000", std::nullopt, NetworkAddress{"192.168.1.20", 37000}},
      {"192.168.1.20", kTcpipPort, NetworkAddress{"192.168.1.20", 5555}},
      {"192.168.1.20", std::nullopt, std::nullopt},  // the pairing port is always typed
      {"phone.local:5555", std::nullopt, NetworkAddress{"phone.local", 5555}},
      {"[fe80::1]:40001", std::nullopt, NetworkAddress{"fe80::1", 40001}},
      {"fe80::1", kTcpipPort, NetworkAddress{"fe80::1", 5555}},
      {"[::ffff:192.168.1.2]:7", std::nullopt, NetworkAddress{"::ffff:192.168.1.2", 7}},
      {"192.168.1.20:0", std::nullopt, std::nullopt},
      {"192.168.1.20:65536", std::nullopt, std::nullopt},
      {"192.168.1.20:", kTcpipPort, std::nullopt},
      {":5555", std::nullopt, std::nullopt},
      {"", kTcpipPort, std::nullopt},
      {"--help", kTcpipPort, std::nullopt},      // would be an option of adb's
      {"-H:5555", std::nullopt, std::nullopt},
      {"a;b:5555", std::nullopt, std::nullopt},  // nothing a shell or adb gives a meaning
      {"phone 2:5555", std::nullopt, std::nullopt},
      {"phone:5555 extra", std::nullopt, std::nullopt},
      {"[fe80::1", std::nullopt, std::nullopt},
      {"[fe80::1]x", std::nullopt, std::nullopt},
      {"[not-v6]:5555", std::nullopt, std::nullopt},
      {"1::2::3", kTcpipPort, std::nullopt},
      {"ab-.cd:5555", std::nullopt, std::nullopt},
      {"手机:5555", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto address = ParseNetworkAddress(c.text, c.defaultPort);
    EXPECT_EQ(address, c.address);
  }
  EXPECT_EQ(AddressText({"192.168.1.20", 5555}), "192.168.1.20:5555");
  EXPECT_EQ(AddressText({"fe80::1", 40001}), "[fe80::1]:40001");
}

TEST(NetworkAddress, APairingCodeIsSixDigits) {
  for (const char* good : {"123456", "000000"}) EXPECT_TRUE(IsPairingCode(good)) << good;
  for (const char* bad : {"", "12345", "1234567", "12345a", " 123456", "12 456", "１２３４５６"}) {
    EXPECT_FALSE(IsPairingCode(bad)) << bad;
  }
}

TEST(PairingInvitation, IsFreshAndReadByThePhonesCamera) {
  std::set<std::string> passwords;
  for (int i = 0; i < 50; ++i) {
    const auto invitation = NewPairingInvitation();
    ASSERT_TRUE(invitation.has_value());
    EXPECT_TRUE(invitation->name.starts_with("droplet-")) << invitation->name;
    EXPECT_EQ(invitation->name.size(), 18u);
    EXPECT_EQ(invitation->password.size(), 16u);
    for (const char c : invitation->password) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    EXPECT_EQ(PairingQrPayload(*invitation),
              "WIFI:T:ADB;S:" + invitation->name + ";P:" + invitation->password + ";;");
    passwords.insert(invitation->password);
  }
  EXPECT_EQ(passwords.size(), 50u);
  EXPECT_EQ(PairingQrPayload({"a;b", "c:d\"e\\,"}), "WIFI:T:ADB;S:a\\;b;P:c\\:d\\\"e\\\\\\,;;");
}

// As adb 34 prints it (its type with a final dot in some versions, without in others).
constexpr const char* kServices =
    "List of discovered mdns services\n"
    "adb-R58M123-AbCdEf\t_adb-tls-connect._tcp\t192.168.1.20:41235\n"
    "droplet-stranger01\t_adb-tls-pairing._tcp.\t192.168.1.77:37001\n"
    "droplet-k3x9mn2pq7\t_adb-tls-pairing._tcp.\t192.168.1.20:37099\r\n"
    "adb-OTHER-xyz\t_adb-tls-connect._tcp.\t192.168.1.77:40001\n"
    "adb-legacy\t_adb._tcp\t192.168.1.90:5555\n"
    "broken line\n"
    "bad-address\t_adb-tls-connect._tcp\t192.168.1.20:99999\n";

TEST(MdnsServices, ListsEveryServiceWithAValidAddress) {
  const std::vector<MdnsService> expected = {
      {"adb-R58M123-AbCdEf", MdnsServiceKind::Connect, {"192.168.1.20", 41235}},
      {"droplet-stranger01", MdnsServiceKind::Pairing, {"192.168.1.77", 37001}},
      {"droplet-k3x9mn2pq7", MdnsServiceKind::Pairing, {"192.168.1.20", 37099}},
      {"adb-OTHER-xyz", MdnsServiceKind::Connect, {"192.168.1.77", 40001}},
      {"adb-legacy", MdnsServiceKind::Other, {"192.168.1.90", 5555}},
  };
  EXPECT_EQ(ParseMdnsServices(kServices), expected);
  EXPECT_TRUE(ParseMdnsServices("List of discovered mdns services\n").empty());
  EXPECT_TRUE(ParseMdnsServices("").empty());
}

TEST(MdnsServices, OnlyTheInvitedPhoneIsPairedAndConnected) {
  const std::vector<MdnsService> services = ParseMdnsServices(kServices);
  const auto pairing = PairingServiceNamed(services, "droplet-k3x9mn2pq7");
  ASSERT_TRUE(pairing.has_value());
  EXPECT_EQ(pairing->address, (NetworkAddress{"192.168.1.20", 37099}));
  // Another phone pairing on the same network, or a name that only starts alike, is never taken.
  EXPECT_FALSE(PairingServiceNamed(services, "droplet-k3x9mn2pq").has_value());
  EXPECT_FALSE(PairingServiceNamed(services, "droplet-nobody").has_value());
  EXPECT_FALSE(PairingServiceNamed(services, "adb-R58M123-AbCdEf").has_value());  // a connect service

  // The connect service adb named, else the only one on the paired phone's host.
  EXPECT_EQ(ConnectServiceOf(services, "adb-OTHER-xyz", "192.168.1.20")->address.port, 40001);
  EXPECT_EQ(ConnectServiceOf(services, "", "192.168.1.20")->name, "adb-R58M123-AbCdEf");
  EXPECT_EQ(ConnectServiceOf(services, "adb-gone", "192.168.1.20")->name, "adb-R58M123-AbCdEf");
  EXPECT_FALSE(ConnectServiceOf(services, "", "192.168.1.99").has_value());
  std::vector<MdnsService> two = services;
  two.push_back({"adb-SECOND", MdnsServiceKind::Connect, {"192.168.1.20", 41999}});
  EXPECT_FALSE(ConnectServiceOf(two, "", "192.168.1.20").has_value());  // two on one host: no guess
}

}  // namespace
}  // namespace droplet
