// What a window shows instead of a page that failed to render (a reply or stored record of a shape
// the page didn't expect): one sentence and a Reload that mounts the page afresh. Without it React
// unmounts the whole window and leaves it blank.
import { Component, Fragment, type ReactNode } from "react";
import { messageOf } from "../components/messageOf";

export const pageFailure = (message: string) => `This page could not be shown: ${message}`;

interface Props {
  children: ReactNode;
}

interface State {
  failure: string | null;
  /** Bumped by Reload so the page below is mounted again rather than re-rendered. */
  mounts: number;
}

export class ErrorBoundary extends Component<Props, State> {
  state: State = { failure: null, mounts: 0 };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { failure: messageOf(error) };
  }

  private reload = () => this.setState((s) => ({ failure: null, mounts: s.mounts + 1 }));

  render() {
    if (this.state.failure !== null) {
      return (
        <div className="page-failure">
          <p className="error-text" role="alert">
            {pageFailure(this.state.failure)}
          </p>
          <button type="button" onClick={this.reload}>
            Reload
          </button>
        </div>
      );
    }
    return <Fragment key={this.state.mounts}>{this.props.children}</Fragment>;
  }
}
