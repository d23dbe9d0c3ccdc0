/*
 * Each statement adds itself to its session's statements list when built and removes itself when
 * destroyed, after Drop. Finish closes an open cursor and ends the statement's own transaction.
 * Drop calls Finish with commit, frees the server handle while attached, and raises generation.
 */
#include "db/firebird/fb_statement.h"

#include <algorithm>

FbStatement::FbStatement(std::shared_ptr<FbSession> session) : session_(std::move(session)) {
  session_->statements.push_back(this);
}

FbStatement::~FbStatement() {
  Drop();
  auto& list = session_->statements;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool FbStatement::Finish(bool commit, std::string& error) {
  ISC_STATUS status[ISC_STATUS_LENGTH];
  bool ok = true;
  // cursorOpen is cleared first, so a later Finish does not close the cursor again.
  if (cursorOpen) {
    cursorOpen = false;
    // The cursor may already be closed by the server at its end; that is not a failure.
    if (handle) Api().dsql_free_statement(status, &handle, DSQL_close);
  }
  if (ownTransaction) {
    // Whenever the handle is still set after this, the rollback below runs: that covers commit
    // being false and a failed commit. A failed commit sets ok to false and leaves the server's
    // text in error.
    if (commit && Api().commit_transaction(status, &ownTransaction)) {
      error = Session().FailureText(status);
      ok = false;
    }
    if (ownTransaction) {
      ISC_STATUS ignored[ISC_STATUS_LENGTH];
      Api().rollback_transaction(ignored, &ownTransaction);
      // The handle is zeroed even if the rollback failed, so a second Finish does nothing.
      ownTransaction = 0;
    }
  }
  return ok;
}

void FbStatement::Drop() {
  std::string ignored;
  Finish(true, ignored);
  // When the attachment is gone, the handle is only forgotten, with no server call.
  if (handle) {
    ISC_STATUS status[ISC_STATUS_LENGTH];
    if (Attached()) Api().dsql_free_statement(status, &handle, DSQL_drop);
    handle = 0;
  }
  // generation is raised on every Drop, even when there was no handle to free.
  ++generation;
}
