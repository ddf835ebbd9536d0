// wallet_client gathers the parts of the client library; it has no code of its own.
