package consumer;

import com.ostrix2.ZelAccountRow;
import com.ostrix2.ZelAccountsTableResponseReader;
import com.ostrix2.ZelRequest;
import com.ostrix2.ZelRequestFactory;
import com.ostrix2.ZelResponse;
import com.ostrix2.ZelResponseListener;
import com.ostrix2.ZelResponseReaderFactory;
import com.ostrix2.ZelSession;
import com.ostrix2.ZelSessionDescriptor;
import com.ostrix2.ZelSessionDescriptorCollection;
import com.ostrix2.ZelSessionStatus;
import com.ostrix2.ZelSessionStatusListener;
import com.ostrix2.ZelTable;
import com.ostrix2.ZelTransport;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;

/**
 * A Java application built against the installed jar: it logs in to the embedded simulated
 * server, asks for the accounts table, prints it and logs out.
 *
 * <pre>consumer.Consumer [expected-version]</pre>
 *
 * With expected-version it also checks the version the jar's manifest names. Exits 0 when all
 * of it worked.
 */
public final class Consumer {
    private Consumer() {}

    public static void main(String[] args) throws Exception {
        String version = ZelSession.class.getPackage().getImplementationVersion();
        if (args.length > 0 && !args[0].equals(version)) {
            System.err.println("jar version " + version + ", expected " + args[0]);
            System.exit(1);
        }
        String url = SimulatedBroker.start();
        String[] credentials = SimulatedBroker.credentials();
        int accounts;
        try (ZelSession session = ZelTransport.createSession()) {
            accounts = run(session, url, credentials[0], credentials[1]);
        } finally {
            SimulatedBroker.stop();
        }
        System.out.println("ostrix2 " + version + ": " + accounts + " account(s)");
        System.exit(accounts > 0 ? 0 : 1);
    }

    private static int run(ZelSession session, String url, String user, String password)
            throws Exception {
        CompletableFuture<Void> connected = new CompletableFuture<>();
        CompletableFuture<Void> disconnected = new CompletableFuture<>();
        ZelSessionStatusListener status = new ZelSessionStatusListener() {
            @Override
            public void onSessionStatusChanged(int value) {
                if (value == ZelSessionStatus.TRADING_SESSION_REQUESTED) {
                    chooseTradingSession(session);
                } else if (value == ZelSessionStatus.CONNECTED) {
                    connected.complete(null);
                } else if (value == ZelSessionStatus.DISCONNECTED && connected.isDone()) {
                    disconnected.complete(null);
                }
            }

            @Override
            public void onLoginFailed(String error) {
                connected.completeExceptionally(new IllegalStateException(error));
            }
        };
        CompletableFuture<ZelResponse> answer = new CompletableFuture<>();
        String[] awaited = {null};
        ZelResponseListener responses = new ZelResponseListener() {
            @Override
            public void onRequestCompleted(String requestID, ZelResponse response) {
                synchronized (awaited) {
                    if (requestID.equals(awaited[0])) {
                        answer.complete(response.keep());  // lent for the call
                    }
                }
            }

            @Override
            public void onRequestFailed(String requestID, String error) {
                answer.completeExceptionally(new IllegalStateException(error));
            }
        };
        session.addStatusListener(status);
        session.addResponseListener(responses);
        try {
            session.login(user, password, url, "Demo");
            connected.get(10, TimeUnit.SECONDS);

            try (ZelRequestFactory requests = session.getRequestFactory();
                 ZelRequest request = requests.createRefreshTableRequest(ZelTable.ACCOUNTS)) {
                synchronized (awaited) {
                    awaited[0] = request.getRequestID();
                }
                session.sendRequest(request);
            }
            int count;
            try (ZelResponse response = answer.get(10, TimeUnit.SECONDS);
                 ZelResponseReaderFactory readers = session.getResponseReaderFactory();
                 ZelAccountsTableResponseReader reader = readers.createAccountsTableReader(response)) {
                count = reader.size();
                for (int i = 0; i < count; i++) {
                    try (ZelAccountRow account = reader.getRow(i)) {
                        System.out.printf("account %s balance %.2f%n", account.getAccountID(),
                                account.getBalance());
                    }
                }
            }
            session.logout();
            disconnected.get(10, TimeUnit.SECONDS);
            return count;
        } finally {
            session.removeResponseListener(responses);
            session.removeStatusListener(status);
        }
    }

    /** Answers the login's question from within the status callback: the first session without a PIN. */
    private static void chooseTradingSession(ZelSession session) {
        try (ZelSessionDescriptorCollection offered = session.getTradingSessionDescriptors()) {
            for (int i = 0; i < offered.size(); i++) {
                try (ZelSessionDescriptor descriptor = offered.get(i)) {
                    if (!descriptor.requiresPin()) {
                        session.setTradingSession(descriptor.getID(), "");
                        return;
                    }
                }
            }
        }
    }
}
