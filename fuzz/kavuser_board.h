// The board kavuser's fuzz targets run on: four users in a test board, and
// the bytes of its USERS.BBS and USERSIDX.BBS to lay down again before
// each input.
#pragma once

#include <string>

#include "records/name_case.h"
#include "records/user_record.h"
#include "testing/session.h"
#include "testing/user_board.h"

namespace kav::fuzz {

struct KavuserBoard {
  KavuserBoard() {
    testing::WriteEditorConfig(board);
    for (const UserRecord& user :
         {testing::TestUser(1, "Sysop Sam"), testing::TestUser(2, "Ann Lee"),
          testing::TestUser(3, "Bob Ray"), testing::TestUser(4, "Cy Dee")}) {
      records += EncodeUserRecord(user);
      index += EncodeIndexRecord(IndexRecordFor(user));
    }
  }
  // The users' files as they were made.
  void LayDown() {
    board.Write(testing::kUsersFile, records);
    board.Write(testing::kIndexFile, index);
  }

  testing::TestBoard board;
  std::string records;
  std::string index;
};

}  // namespace kav::fuzz
