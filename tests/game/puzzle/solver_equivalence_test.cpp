// The solver's visiting order is observable: which of several shortest solutions is found and
// how many boards are discovered follow from it. This guard pins both, for the classic layouts
// in every move mode and for seeded random boards, against figures recorded from the solver
// as it stood before its inner loops were reworked. A change of order shows as a mismatch; the
// printed table of actual figures is then the thing to review, not to paste in.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/puzzle/klotski_share.hpp"
#include "game/puzzle/klotski_solution.hpp"

namespace klotski {
namespace {

struct Figures {
  std::int32_t explored;
  std::uint64_t hash;
  bool operator==(const Figures&) const = default;
};

// FNV-1a over 64-bit words, little end first.
struct Fnv {
  std::uint64_t h = 0xcbf29ce484222325u;
  void add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFFu;
      h *= 0x100000001b3u;
    }
  }
};

// The answer list (or its absence) and, on a fresh solver, the counts of two expansions of the
// start board through the public explore.
Figures figuresOf(const std::string& board, std::int32_t mode, bool mirror) {
  engine::LogCapture quiet;  // the check's too-many-empties warning
  Fnv fnv;
  klotskiSolution solver;
  solver.SKIP_MIRROR_STATE = mirror;
  solver.init(board, mode);
  const FindResult r = solver.find();
  if (r.boardList) {
    fnv.add(r.boardList->size());
    for (std::int64_t key : *r.boardList) fnv.add(static_cast<std::uint64_t>(key));
  } else {
    fnv.add(0xFFFFFFFFFFFFFFFFu);
  }
  klotskiSolution again;
  again.SKIP_MIRROR_STATE = mirror;
  again.init(board, mode);
  const BoardObj start{again.initBoard, klotskiShare::gBoard2Key(again.initBoard, false)};
  fnv.add(static_cast<std::uint64_t>(again.explore(start)));
  fnv.add(static_cast<std::uint64_t>(again.explore(start)));
  return {r.exploreCount, fnv.h};
}

// A seeded board that passes the check, independent of the standard library's distributions:
// the goal block (unless left out), then blocks of random shapes at random free places until
// `empties` cells are left.
std::string seededBoard(std::uint64_t& state, int empties, bool withGoal) {
  auto next = [&state](std::uint64_t bound) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return static_cast<int>((z ^ (z >> 31)) % bound);
  };
  for (;;) {
    std::string board(20, '@');
    auto fits = [&](int x, int y, int w, int h) {
      if (x + w > 4 || y + h > 5) return false;
      for (int l = 0; l < h; ++l)
        for (int m = 0; m < w; ++m)
          if (board[static_cast<std::size_t>(x + m + 4 * (y + l))] != '@') return false;
      return true;
    };
    auto put = [&](int x, int y, int w, int h, char c) {
      for (int l = 0; l < h; ++l)
        for (int m = 0; m < w; ++m) board[static_cast<std::size_t>(x + m + 4 * (y + l))] = c;
    };
    int left = 20;
    if (withGoal) {
      put(next(3), next(4), 2, 2, 'A');
      left -= 4;
    }
    char letter[3] = {'N', 'B', 'H'};
    const char last[3] = {'[', 'G', 'M'};
    for (int tries = 0; left > empties && tries < 400; ++tries) {
      const int shape = next(3);  // 0 single, 1 horizontal, 2 vertical
      const int w = shape == 1 ? 2 : 1;
      const int h = shape == 2 ? 2 : 1;
      const int x = next(4);
      const int y = next(5);
      if (w * h > left - empties || letter[shape] > last[shape] || !fits(x, y, w, h)) continue;
      put(x, y, w, h, letter[shape]++);
      left -= w * h;
    }
    if (left == empties) return board;
  }
}

struct Case {
  std::string board;
  std::int32_t mode;
  bool mirror;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  std::ifstream in(std::string(KLOTSKI_SOURCE_DIR) + "/tests/game/puzzle/classic_layouts.tsv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string name, layout;
    if (!(row >> name >> layout)) continue;
    for (std::int32_t mode : {1, 2, 3}) out.push_back({layout, mode, true});
  }
  // Mostly two empty cells as in play; some with one, three or four (where turn paths are
  // pruned), some without goal block (every reachable board), some without mirror folding.
  std::uint64_t state = 20240917;
  for (int i = 0; i < 100; ++i) {
    const int empties = i % 10 == 3 ? 3 : i % 20 == 7 ? 4 : i % 25 == 11 ? 1 : 2;
    const bool withGoal = i % 9 != 5;
    out.push_back({seededBoard(state, empties, withGoal), 1 + i % 3, i % 7 != 2});
  }
  return out;
}

// Recorded figures, one per case in the order of cases().
const Figures kRecorded[] = {
    {12006, 0x6c19be916fcd60acu},  // HAAIHAAIJBBKJNOKP@@Q mode 1
    {11999, 0x7f3d43c5fd9724e7u},  // HAAIHAAIJBBKJNOKP@@Q mode 2
    {12081, 0x6f3816f6311a24f2u},  // HAAIHAAIJBBKJNOKP@@Q mode 3
    {11416, 0x1172fc88f594ac1cu},  // HAAIHAAINBBOJPQKJ@@K mode 1
    {11610, 0xf394bf013756f07eu},  // HAAIHAAINBBOJPQKJ@@K mode 2
    {11847, 0xf563df9c280db69u},  // HAAIHAAINBBOJPQKJ@@K mode 3
    {11986, 0x7e67ad575a1cc259u},  // @AA@HAAIHJKINJKOBBPQ mode 1
    {11981, 0xf7f5b5ac63a72d17u},  // @AA@HAAIHJKINJKOBBPQ mode 2
    {12091, 0x9b60d031888f40c9u},  // @AA@HAAIHJKINJKOBBPQ mode 3
    {11844, 0x4968791ec2a3416fu},  // HAAIHAAINOPQJBBKJ@@K mode 1
    {11799, 0xded14451d995d5b7u},  // HAAIHAAINOPQJBBKJ@@K mode 2
    {11964, 0x9bb489e611acf887u},  // HAAIHAAINOPQJBBKJ@@K mode 3
    {8292, 0x8202cc1b42c54c12u},  // NAAOHAAIHBBIJPQKJ@@K mode 1
    {7826, 0x8e23679c56c690e0u},  // NAAOHAAIHBBIJPQKJ@@K mode 2
    {8204, 0xc29cc6b5116172a5u},  // NAAOHAAIHBBIJPQKJ@@K mode 3
    {1616, 0x64550276e3cbe5edu},  // HAANHAAOIBBJIK@JPK@Q mode 1
    {1841, 0x3c10576755026ca8u},  // HAANHAAOIBBJIK@JPK@Q mode 2
    {1389, 0x6d6b0ae2d2c489bdu},  // HAANHAAOIBBJIK@JPK@Q mode 3
    {10565, 0xa236bdef1a929ec7u},  // NAAOPAAQHIJKHIJK@BB@ mode 1
    {10666, 0xe3e70305b42752e1u},  // NAAOPAAQHIJKHIJK@BB@ mode 2
    {10890, 0x4e716a9a4673930bu},  // NAAOPAAQHIJKHIJK@BB@ mode 3
    {11883, 0x6b2a002e1a82bb2au},  // NAAOHAAIHJKIPJKQ@BB@ mode 1
    {11789, 0x44032153db6515ecu},  // NAAOHAAIHJKIPJKQ@BB@ mode 2
    {11874, 0x8d71b649c98a371du},  // NAAOHAAIHJKIPJKQ@BB@ mode 3
    {11194, 0xf9079e1e46c21e6du},  // HAANHAAOIJKPIJKQ@BB@ mode 1
    {11178, 0x4ded5979b5cdd53u},  // HAANHAAOIJKPIJKQ@BB@ mode 2
    {11304, 0xe4796fca76114a91u},  // HAANHAAOIJKPIJKQ@BB@ mode 3
    {1601, 0x9aeba956caa42e3du},  // HAANHAAOIBBJIPKJ@QK@ mode 1
    {1833, 0x69e0fea3f3c3d5f5u},  // HAANHAAOIBBJIPKJ@QK@ mode 2
    {1387, 0x3af80bff6cfaf413u},  // HAANHAAOIBBJIPKJ@QK@ mode 3
    {1616, 0xc39e6d1cddaa4199u},  // HAANHAAOIBBPIJKQ@JK@ mode 1
    {1841, 0xb1d46e71a1e6c7f5u},  // HAANHAAOIBBPIJKQ@JK@ mode 2
    {1389, 0xe6d982a2565e2648u},  // HAANHAAOIBBPIJKQ@JK@ mode 3
    {1058, 0xbcb757adec1c18e4u},  // NAAOPAAQ@BB@HIJKHIJK mode 1
    {1300, 0x4b0db400939522d2u},  // NAAOPAAQ@BB@HIJKHIJK mode 2
    {940, 0x9d08fc6333bfbb84u},  // NAAOPAAQ@BB@HIJKHIJK mode 3
    {21900, 0x66efa689ec771d37u},  // HAANHAAOBBPQICCJI@@J mode 1
    {21584, 0x6a2760ed037627b3u},  // HAANHAAOBBPQICCJI@@J mode 2
    {21101, 0xe7d640323df73954u},  // HAANHAAOBBPQICCJI@@J mode 3
    {0, 0xe26a2a692e4c4f7du},  // I mode 1
    {0, 0xe26a2a692e4c4f7du},  // I mode 2
    {0, 0xe26a2a692e4c4f7du},  // I mode 3
    {0, 0xe26a2a692e4c4f7du},  // II mode 1
    {0, 0xe26a2a692e4c4f7du},  // II mode 2
    {0, 0xe26a2a692e4c4f7du},  // II mode 3
    {21999, 0x7db2463e3b6ac00au},  // HAANHAAOIBBJICCJP@@Q mode 1
    {21690, 0x880cb8cf22e3fa11u},  // HAANHAAOIBBJICCJP@@Q mode 2
    {21278, 0x5dcfa1cc9276528fu},  // HAANHAAOIBBJICCJP@@Q mode 3
    {21180, 0x9d608df42ce1dc1fu},  // HAAIHAAIBBCCNJ@OPJ@Q mode 1
    {20758, 0xd7ca5a027dd47d69u},  // HAAIHAAIBBCCNJ@OPJ@Q mode 2
    {20309, 0x8749c6832735d6b0u},  // HAAIHAAIBBCCNJ@OPJ@Q mode 3
    {0, 0xe26a2a692e4c4f7du},  // I mode 1
    {0, 0xe26a2a692e4c4f7du},  // I mode 2
    {0, 0xe26a2a692e4c4f7du},  // I mode 3
    {0, 0xe26a2a692e4c4f7du},  // II mode 1
    {0, 0xe26a2a692e4c4f7du},  // II mode 2
    {0, 0xe26a2a692e4c4f7du},  // II mode 3
    {18938, 0xd90d031599d8f704u},  // NAAHOAAHIBBPICCQ@DD@ mode 1
    {18601, 0xb9ca0fffa371f0ddu},  // NAAHOAAHIBBPICCQ@DD@ mode 2
    {19078, 0x7458bfb8c7e1e205u},  // NAAHOAAHIBBPICCQ@DD@ mode 3
    {9005, 0x69c54552ecceb07u},  // NAAOPAAQHIBBHICC@DD@ mode 1
    {8356, 0x46d7d72873ba50dbu},  // NAAOPAAQHIBBHICC@DD@ mode 2
    {7751, 0xad95d5abe4408397u},  // NAAOPAAQHIBBHICC@DD@ mode 3
    {14855, 0xf3ea55652ec23a3eu},  // HAAIHAAINBBOCCDDP@@Q mode 1
    {14247, 0x84b0683f0299135au},  // HAAIHAAINBBOCCDDP@@Q mode 2
    {14532, 0xad344bb09e1406b4u},  // HAAIHAAINBBOCCDDP@@Q mode 3
    {8920, 0xe476b9311e4d589au},  // HAANHAAOBBCCDDEEP@@Q mode 1
    {8681, 0x5a5e5b9605b551e4u},  // HAANHAAOBBCCDDEEP@@Q mode 2
    {9084, 0xc1c200400a184ef4u},  // HAANHAAOBBCCDDEEP@@Q mode 3
    {8920, 0x8fda0ad94c82115au},  // NAAOPAAQH@BBH@CCDDEE mode 1
    {8681, 0xf7ef05b68aa93253u},  // NAAOPAAQH@BBH@CCDDEE mode 2
    {9084, 0xbcd456024c590abfu},  // NAAOPAAQH@BBH@CCDDEE mode 3
    {8920, 0x37d21f0bc5d80e14u},  // HAANHAAOPBBQCCDD@EE@ mode 1
    {8681, 0xd12492689992d35au},  // HAANHAAOPBBQCCDD@EE@ mode 2
    {9084, 0x4419c7308047726du},  // HAANHAAOPBBQCCDD@EE@ mode 3
    {1359, 0xd5d7776bfc26a961u},  // NAAOPAAQBBCCDDEE@FF@ mode 1
    {1422, 0x791c5facf3d1fed7u},  // NAAOPAAQBBCCDDEE@FF@ mode 2
    {1295, 0xf30486d49b719f25u},  // NAAOPAAQBBCCDDEE@FF@ mode 3
    {8324, 0x664aa4411e5cceafu},  // HNOIHAAIPAAJKBBJK@@Q mode 1
    {7826, 0x180a743fc35cc48u},  // HNOIHAAIPAAJKBBJK@@Q mode 2
    {8204, 0x3a8f9d8a2f59a793u},  // HNOIHAAIPAAJKBBJK@@Q mode 3
    {660, 0x15d2c21e1a0518bcu},  // NOAABBAACCDDEEFF@@PQ mode 1
    {714, 0xa82a75b53d30ac3u},  // NOAABBAACCDDEEFF@@PQ mode 2
    {700, 0xe50d889ec96bbe9eu},  // NOAABBAACCDDEEFF@@PQ mode 3
    {1058, 0x1dfd9e56526c4924u},  // NAAOPAAQHBBIHJKI@JK@ mode 1
    {1300, 0x9df461376f5909dau},  // NAAOPAAQHBBIHJKI@JK@ mode 2
    {940, 0x8f463c287c01bb7cu},  // NAAOPAAQHBBIHJKI@JK@ mode 3
    {4132, 0xb14c9009d4e65b08u},  // BBCCHAAIHAAINDDOP@@Q mode 1
    {4042, 0xfe56160ef159617au},  // BBCCHAAIHAAINDDOP@@Q mode 2
    {4168, 0x1b7be468b0399d5au},  // BBCCHAAIHAAINDDOP@@Q mode 3
    {8741, 0x9d45e171a1ca54eau},  // AABBAAHNIJHOIJPQ@CC@ mode 1
    {8366, 0xcc16690b72184198u},  // AABBAAHNIJHOIJPQ@CC@ mode 2
    {8294, 0xba405787a1e4f1b7u},  // AABBAAHNIJHOIJPQ@CC@ mode 3
    {21945, 0xed3b631233343738u},  // NHIJOHIJBBPQCCAA@@AA mode 1
    {21672, 0xaf7c7b5d71164cdbu},  // NHIJOHIJBBPQCCAA@@AA mode 2
    {21255, 0x3b402b7526a0979fu},  // NHIJOHIJBBPQCCAA@@AA mode 3
    {2338, 0xa5d6bcece6cc6226u},  // BBAACCAADDEEN@OHP@QH mode 1
    {2248, 0x49a78cabbcb293dbu},  // BBAACCAADDEEN@OHP@QH mode 2
    {2020, 0x3152b84711d305a4u},  // BBAACCAADDEEN@OHP@QH mode 3
    {9045, 0x8caf8dcbc0378dedu},  // AANHAAOHBBCCDDEEP@@Q mode 1
    {8723, 0xbd949b756f2bc7fu},  // AANHAAOHBBCCDDEEP@@Q mode 2
    {9091, 0xb781ee5604f466a9u},  // AANHAAOHBBCCDDEEP@@Q mode 3
    {10599, 0xbd20a4082705149fu},  // AAHIAAHIBBNOJKPQJK@@ mode 1
    {10496, 0x4f542414cb192473u},  // AAHIAAHIBBNOJKPQJK@@ mode 2
    {10651, 0xa60a1e2013309becu},  // AAHIAAHIBBNOJKPQJK@@ mode 3
    {2210, 0x67f5a60a6806ab10u},  // AABBAACCHIDDHINOP@@Q mode 1
    {2598, 0xb63fe8f10635a3f0u},  // AABBAACCHIDDHINOP@@Q mode 2
    {2817, 0x7cb45315e6a8a777u},  // AABBAACCHIDDHINOP@@Q mode 3
    {21554, 0x3f667b4242153ca1u},  // NOPHAAIHAAIJ@BBJ@QCC mode 1
    {21224, 0xbeb43cae3afc9885u},  // NOPHAAIHAAIJ@BBJ@QCC mode 2
    {21250, 0x8e4182c9d095dfb7u},  // NOPHAAIHAAIJ@BBJ@QCC mode 3
    {21072, 0xf1a1ad15e1a9375fu},  // JAAPJAAOCCQIN@HIBBH@ mode 1
    {26, 0x194445a85d7e0b8fu},  // JNH@J@HKOBBKLIAALIAA mode 2
    {14815, 0xb6a7efda7ebcf957u},  // AASQAAKHPOKHRIJ@NIJ@ mode 3 no mirror
    {42083, 0xeabc7aeb40e20e61u},  // @ON@AAPJAAHJBBHI@CCI mode 1
    {25225, 0x2029dd36998b8c13u},  // @PO@AASRAAHIJQHIJNBB mode 2
    {137806, 0xa671d348e1f7ee79u},  // J@S@JOIQBBIHRDDHCCPN mode 3
    {21150, 0x68009a79df30d397u},  // IAAHIAAH@N@PJQBBJCCO mode 1
    {35288, 0xf06ad0222a7097eu},  // QR@HAAPHAAS@@@NOBBCC mode 2
    {16082, 0xd88e74ca6324d7f0u},  // T@AAHJAAHJRPONIQ@UIS mode 3
    {28, 0x31684031416167beu},  // NHCC@HPJAAIJAAIOBBQ@ mode 1 no mirror
    {82, 0x3a3659b04c7cdc79u},  // SPBBJHN@JHQO@IAARIAA mode 2
    {24, 0x806655f954767fffu},  // TCCUBBAAV@AARNSOPDDQ mode 3
    {7316, 0x4a872df11b8b46a1u},  // CC@NBB@QPOAAIHAAIHDD mode 1
    {2586, 0x605bd9009c110b7bu},  // RHI@@HIP@JAANJAABBOQ mode 2
    {60320, 0x31684031416167beu},  // NLOP@LJIKHJIKHBBQSR@ mode 3
    {102, 0xff99028b77f44e3du},  // IJ@QIJHUTSH@AARPAAON mode 1
    {8, 0x806655f954767fffu},  // JPHOJQH@BBAAIRAAISN@ mode 2 no mirror
    {18308, 0x480d2b2c88343989u},  // OR@HNBBHI@PQISAACCAA mode 3
    {63, 0xfd36c3c702164670u},  // JHNOJH@QPKBBIKAAI@AA mode 1
    {28358, 0xffc822c6f2882096u},  // PQAANSAA@BB@OHRITHUI mode 2
    {14464, 0x9042b55a5efd6f98u},  // H@AAHPAAQBBINCCI@DDO mode 3
    {84, 0x95f193156322b248u},  // CCDDPOBB@NIHAAIHAAQ@ mode 1
    {6737, 0x992fe9d8b3226379u},  // IPRSIQ@O@AATNAAHUBBH mode 2
    {942928, 0xa671d348e1f7ee79u},  // @JH@NJHOBBQIRP@ITCCS mode 3 no mirror
    {22855, 0xcca293b01194c6fu},  // @ORQI@AAISAAHPNJHBBJ mode 1
    {8893, 0x8d66b7345d5e50fu},  // NUAA@PAABBQTORCCS@DD mode 2
    {34542, 0x2c89afe8c715d95du},  // OAA@IAARIHSQTHP@UBBN mode 3
    {2575, 0x2d228e59a9480915u},  // PBBHDDNHAAQ@AA@@CC@O mode 1
    {21544, 0xdf7001d07ebd8fe7u},  // PAAJOAAJHCCQH@NIBB@I mode 2
    {28962, 0xad37fe65386e19eau},  // QHAA@HAAISP@IOBBNRCC mode 3
    {61, 0x6a610319c7bb1013u},  // RHBBTHPIOQ@IUNAAS@AA mode 1 no mirror
    {104, 0xa4e335b6517459dfu},  // KBBIK@OIAA@HAAJHPQJN mode 2
    {93984, 0xa671d348e1f7ee79u},  // BBNTV@HJIWHJIPUQOSR@ mode 3
    {106771, 0xb2c84967dcbc13eu},  // @AARTAANBBHIOPHI@@QS mode 1
    {16962, 0x72d7e690a4f666feu},  // AAR@AAQNOBBPVHSTUH@W mode 2
    {2743, 0x7beacefb72eb6656u},  // BBI@AAIHAANHJ@KQJPKO mode 3
    {4, 0x936c14a11b37373cu},  // QAAPSAAOHI@THIBBRNCC mode 1
    {18244, 0xedd77b105bbf5041u},  // IO@@INAABBAAHSQRHPCC mode 2 no mirror
    {12091, 0x8fada3ab0f748098u},  // JAAKJAAKNO@@HIBBHIPQ mode 3
    {22861, 0x442809e48195d5adu},  // AANRAAHSQOHIBB@IP@CC mode 1
    {1, 0xeffbc75cad906b01u},  // I@JRISJNPOBB@AAHQAAH mode 2
    {8, 0x31684031416167beu},  // NCCI@BBIEEDDOJHK@JHK mode 3
    {16952, 0x711e469760f2f43au},  // RPBB@NSQHAAIHAAICCO@ mode 1
    {21652, 0xf9c2f0a8812a2ab5u},  // BB@RAAQ@AANPODDHCC@H mode 2
    {1, 0xc0e9c7e5dc01c1e9u},  // BBTUCCNHOQRH@AAS@AAP mode 3 no mirror
    {32, 0xa671d348e1f7ee79u},  // H@N@HSROBBAAIPAAIUQT mode 1
    {5138, 0x705d5fc1f90a3000u},  // PUV@NCCTQAA@OAAWRSBB mode 2
    {103183, 0xb8953612c48ffe74u},  // @@@HOAAHIAANIBBJQ@PJ mode 3
    {30484, 0xec8125b1afea1deeu},  // IAAHIAAHBBOUSPRQ@T@N mode 1
    {30290, 0xbd815ef6485c56bbu},  // AAIHAAIHJPS@JBBNQO@R mode 2
    {27000, 0x5773bd80cee2d638u},  // UP@OHKJNHKJSRLI@TLIQ mode 3
    {961, 0x8507596783ec60b4u},  // RODD@CCQHPAAH@AABBSN mode 1 no mirror
    {62, 0x327e68ddf72b9e01u},  // BBSQTNCC@UPRAA@HAAOH mode 2
    {33209, 0x955271b7de425bedu},  // PORNHQAAH@AAICC@IBB@ mode 3
    {22646, 0xefc97a99cfc48b99u},  // SPN@QOBBAA@RAAIHCCIH mode 1
    {1, 0x9d2ff069cd8b81b3u},  // SBBTPIUN@IQHRAAHOAA@ mode 2
    {22150, 0x3482f3988beef0c8u},  // UTNOAACCAAHPSRH@Q@BB mode 3
    {32, 0x31684031416167beu},  // AAQJAANJ@IO@HICCHBBP mode 1
    {41, 0xc6c2d918e6427f0u},  // PCC@HOBBHAA@JAAIJQNI mode 2 no mirror
    {6662, 0x806655f954767fffu},  // PSNOGGRQFFCC@BB@DDEE mode 3
    {48, 0x31684031416167beu},  // HOQ@HPAADDAARBBNCC@S mode 1
    {16, 0x806655f954767fffu},  // TAARQAAPJIHNJIHS@BBO mode 2
    {15429, 0x7ba1be2c8a14b1bfu},  // IQPHIDDHAA@OAAN@BBCC mode 3
    {24767, 0xa5e1740670d8f805u},  // Q@DDAAHRAAHPBBO@NCC@ mode 1
    {12, 0x31684031416167beu},  // @HBBOHNIAARIAAPJQS@J mode 2
    {17964, 0xb85e1ad2b988eb9u},  // QRJHNPJHAAI@AAI@SBBO mode 3 no mirror
    {1, 0xf08804ea549f2501u},  // QOBBHPN@H@CCIAAJIAAJ mode 1
    {2267, 0x5f31982533fe618u},  // H@DDHQBBAA@PAA@@NOCC mode 2
    {124306, 0x31684031416167beu},  // ICCHIQSHRUNT@OPW@VBB mode 3
    {34543, 0x5ca41b5d0bcdb5eu},  // IQAAISAABBOUNTH@RPH@ mode 1
    {117, 0xc9665f88463d71f4u},  // JIPQJIRNAABBAAH@SOH@ mode 2
    {6, 0x806655f954767fffu},  // O@HQCCHIAANIAABB@PDD mode 3
    {9334, 0x7673f6c641765f80u},  // I@OHISQHAAJRAAJNBBP@ mode 1 no mirror
    {82043, 0x6e9d9a0de0b69d7cu},  // SAATPAAOQNH@R@HIBB@I mode 2
    {12, 0x806655f954767fffu},  // AAO@AACCEEP@HNDDHBBQ mode 3
    {8269, 0x407fe7dce939cca8u},  // QHDDOHAAEEAA@CCNBBP@ mode 1
    {145, 0xdbc662ce892680b8u},  // @QHNISH@IRBBAACCAAOP mode 2
    {60320, 0x5773bd80cee2d638u},  // LQBBLJIKNJIKOH@RPHS@ mode 3
    {8160, 0x7e5c4d0795659054u},  // CCQO@P@IBBHIAAHNAADD mode 1
    {58667, 0xe6e9a3dd4412847u},  // UHAARHAANBBIO@SI@TQP mode 2 no mirror
    {114, 0xad0c28e264444b92u},  // IN@@IKJPRKJHAAQHAAOS mode 3
    {20, 0x806655f954767fffu},  // OBBPN@AAEEAAQCCHDD@H mode 1
    {81, 0x88457096f8f09d8bu},  // P@@QBBIOHJISHJAANRAA mode 2
    {16204, 0xbbd8d93e633fd315u},  // @@ORICCQIAAHNAAHBBP@ mode 3
    {14, 0x31684031416167beu},  // JNAAJIAAHIO@HCC@BBDD mode 1
    {32, 0x31684031416167beu},  // @UNSOPIHAAIHAABB@RQT mode 2
    {202, 0x806655f954767fffu},  // JQCCJBBRHNPUHIOSVIT@ mode 3 no mirror
    {1753, 0x51b11eb44c76f571u},  // @@CCSBBR@OTQAA@PAANU mode 1
    {2145, 0xb193ef82372615adu},  // NBBH@AAHQAA@DDIOCCIP mode 2
    {8, 0x806655f954767fffu},  // IODDIBB@EECCHNAAH@AA mode 3
    {36, 0x89f495b8333bd8f7u},  // PDDIQBBI@CCHAA@HAANO mode 1
    {27528, 0x129a3bd6a6db092au},  // AAQJAA@JPHBBRHNISO@I mode 2
    {70, 0xe8b8b34c30f42195u},  // IHCCIHQ@N@SPBBAAORAA mode 3
    {983, 0xc2c7ee92a6bfb862u},  // ORBBHCC@H@@QDDAANPAA mode 1 no mirror
    {9084, 0x4ca7ad117ffdeb1eu},  // BBAA@HAAQHNIDDOICCP@ mode 2
    {1253, 0xa671d348e1f7ee79u},  // @CCJDDOJN@BBHKLIHKLI mode 3
    {6563, 0xf2c6a3a71d7c343cu},  // CC@PIOJHIQJHAAN@AABB mode 1
    {24, 0x31684031416167beu},  // AA@QAABBCCEEDD@ONPFF mode 2
    {27, 0x33a77cf733eea4f6u},  // RQVSWHINPHIOAA@TAAU@ mode 3
    {15232, 0x504ec236f0406cafu},  // IBBRIOPQS@AAHNAAH@CC mode 1
};

TEST(SolverEquivalence, VisitingOrderIsUnchanged) {
  const std::vector<Case> all = cases();
  ASSERT_EQ(all.size(), 37u * 3u + 100u) << "classic_layouts.tsv";
  ASSERT_EQ(all.size(), std::size(kRecorded));
  std::ostringstream actual;
  int mismatches = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Figures f = figuresOf(all[i].board, all[i].mode, all[i].mirror);
    actual << "{" << f.explored << ", 0x" << std::hex << f.hash << std::dec << "u},  // " << all[i].board << " mode "
           << all[i].mode << (all[i].mirror ? "" : " no mirror") << "\n";
    if (!(f == kRecorded[i])) {
      ++mismatches;
      ADD_FAILURE() << all[i].board << " mode " << all[i].mode << (all[i].mirror ? "" : " no mirror")
                    << ": explored " << f.explored << " (recorded " << kRecorded[i].explored << "), hash " << std::hex
                    << f.hash << " (recorded " << kRecorded[i].hash << ")";
    }
  }
  if (mismatches != 0) std::cout << "Actual figures:\n" << actual.str();
}

}  // namespace
}  // namespace klotski
